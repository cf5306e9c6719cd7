// The toasts of the real program on the test display. The memory-pressure
// notice appears in the main window's top right corner when the pressure
// file the program reads (CORVANE_MEMORY_PRESSURE_FILE) passes the warning
// line. A meeting application that opens a call window is offered in a
// meeting toast of its own (400 × 96, top right of the screen, 16 px in,
// shaped to its card) while the window the user works in stays active. Screenshots of both are
// kept under build/artefacts/shell for a person to look at.
#include "Corvane/App/AppSettings.h"
#include "Corvane/AppState/ShellSettings.h"
#include "Platform/UserDefaults.h"

#include "support/CorvaneProcess.h"
#include "support/RunTask.h"
#include "support/TempDir.h"
#include "support/TestDisplay.h"
#include "support/TestWindow.h"

#include <QDBusConnection>
#include <QFile>
#include <QSaveFile>
#include <QSet>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

const QString idlePressure = QStringLiteral("some avg10=0.00 avg60=0.00 avg300=0.00 total=0\n"
                                            "full avg10=0.00 avg60=0.00 avg300=0.00 total=0\n");
// Past the warning line (10 % of the last ten seconds stalled), short of critical.
const QString warningPressure = QStringLiteral("some avg10=24.50 avg60=8.10 avg300=2.00 total=4200000\n"
                                               "full avg10=3.20 avg60=1.00 avg300=0.30 total=900000\n");

QString artefact(const QString &name)
{
    return QStringLiteral(CORVANE_ARTEFACTS_DIR "/") + name + QStringLiteral(".png");
}

// How many pixels of `rect` differ between two screenshots.
int changedPixels(const QImage &before, const QImage &after, const QRect &rect)
{
    int changed = 0;
    const QRect area = rect.intersected(before.rect()).intersected(after.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (before.pixel(x, y) != after.pixel(x, y))
                ++changed;
        }
    }
    return changed;
}

class ProgramToasts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "no test display";
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus in this run";
        writePressure(idlePressure);
        UserDefaults defaults(m_home.filePath(QStringLiteral("xdg_config_home/Corvane/defaults.json")));
        defaults.setValue(AppSettings::hasCompletedOnboarding, true);
        defaults.setValue(ShellSettings::modelPickerSheetDismissed, true);
        ASSERT_TRUE(defaults.sync());
        m_program.setEnvironmentVariable(QStringLiteral("CORVANE_MEMORY_PRESSURE_FILE"), pressureFile());
        // Startup's debug lines say when Home's tiles first reached a frame.
        m_program.setEnvironmentVariable(QStringLiteral("CORVANE_FRAME_MARKS"), QStringLiteral("homeTiles"));
        m_program.setEnvironmentVariable(
            QStringLiteral("QT_LOGGING_RULES"),
            QStringLiteral("com.norrik.Corvane.*.info=true;com.norrik.Corvane.Startup.debug=true"));
    }

    QString pressureFile() const { return m_home.filePath(QStringLiteral("pressure-memory")); }

    void writePressure(const QString &text)
    {
        QSaveFile file(pressureFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        ASSERT_TRUE(file.commit());
    }

    // Starts the program and waits until its library is open and its main
    // window (the largest it maps) is on screen; returns that window.
    QString startProgram()
    {
        m_process = m_program.start();
        if (!m_process->waitForStarted() || waitForSettledState(*m_process) != QLatin1String("ready"))
            return {};
        return TestDisplay::waitForWideWindowOf(m_process->processId(), 900);
    }

    // Everything the program wrote to its error channel so far.
    QString log()
    {
        if (m_process)
            m_stderr += QString::fromUtf8(m_process->readAllStandardError());
        return m_stderr;
    }

    TempDir m_home;
    CorvaneProcess m_program{QStringLiteral(CORVANE_PROGRAM), m_home};
    QProcess *m_process = nullptr;
    QString m_stderr;
};

} // namespace

TEST_F(ProgramToasts, ThePressureFilePassingTheWarningLineShowsTheMemoryNotice)
{
    const QString window = startProgram();
    ASSERT_FALSE(window.isEmpty()) << log().toStdString();
    const QRect frame = TestDisplay::geometry(window);
    // The picture to compare with is Home as drawn: on a busy machine the
    // window shows before Home's page is made, and the page's header lies
    // where the notice comes.
    ASSERT_TRUE(waitUntil([&] { return log().contains(QStringLiteral("First frame showing homeTiles")); }, 60s))
        << log().toStdString();
    spinFor(2500ms);
    EXPECT_FALSE(log().contains(QStringLiteral("Memory-pressure notice shown"))) << "no pressure yet";
    const QImage before = TestDisplay::screenshot(artefact(QStringLiteral("memory-pressure-before")));
    ASSERT_FALSE(before.isNull());

    writePressure(warningPressure);
    // The program reads the file every two seconds; the notice stays three.
    ASSERT_TRUE(waitUntil([&] { return log().contains(QStringLiteral("Memory-pressure notice shown: warning")); }, 10s))
        << log().toStdString();
    // The notice covers the window's top right corner and leaves its left
    // half alone (a blinking caret may change a few pixels there). Its
    // entrance is drawn when the loaded machine gets to it: look until it is
    // there, within the three seconds it stays.
    const QRect topRight(frame.right() - 400, frame.top(), 400, 120);
    const QRect leftHalf(frame.left(), frame.top(), frame.width() / 2, frame.height());
    QImage shown;
    waitUntil(
        [&] {
            shown = TestDisplay::screenshot(artefact(QStringLiteral("memory-pressure-toast")));
            return !shown.isNull() && changedPixels(before, shown, topRight) > 2000;
        },
        2500ms);
    ASSERT_FALSE(shown.isNull());
    EXPECT_GT(changedPixels(before, shown, topRight), 2000);
    EXPECT_LT(changedPixels(before, shown, leftHalf), 200);

    // It goes by itself; the pressure staying up brings no second notice.
    spinFor(4000ms);
    const QImage after = TestDisplay::screenshot(artefact(QStringLiteral("memory-pressure-after")));
    EXPECT_LT(changedPixels(before, after, topRight), 200);
    EXPECT_EQ(log().count(QStringLiteral("Memory-pressure notice shown")), 1);
}

TEST_F(ProgramToasts, ADetectedMeetingIsOfferedWithoutTakingTheFocus)
{
    const QString window = startProgram();
    ASSERT_FALSE(window.isEmpty()) << log().toStdString();

    // A meeting client (a window program named like one) that the user works in.
    TestWindow meetingApp(QStringLiteral("zoom"), QStringLiteral("zoom"), QStringLiteral("Zoom Workplace"));
    ASSERT_TRUE(meetingApp.isRunning());
    const QString appWindow = QString::number(meetingApp.windowId());
    TestDisplay::activate(appWindow);
    ASSERT_EQ(TestDisplay::activeWindow(), appWindow);

    // Its call window opens: the program's detector sees the title.
    meetingApp.setTitle(QStringLiteral("Zoom Meeting"));
    QString toast;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QStringList found = TestDisplay::visibleWindowsOf(m_process->processId(),
                                                                    QStringLiteral("^Meeting$"));
            toast = found.isEmpty() ? QString() : found.last();
            return !toast.isEmpty();
        },
        20s))
        << log().toStdString();
    // The line may reach the error channel a moment after the window maps.
    EXPECT_TRUE(waitUntil(
        [&] { return log().contains(QStringLiteral("Presented toast: kind=start identifier=start:us.zoom.Zoom")); },
        5s))
        << log().toStdString();
    spinFor(800ms);
    EXPECT_EQ(TestDisplay::activeWindow(), appWindow) << "the toast took the focus";
    EXPECT_EQ(TestDisplay::xdotool({QStringLiteral("getwindowfocus")}), appWindow);

    const QRect placed = TestDisplay::geometry(toast);
    const QSize screen = TestDisplay::size();
    EXPECT_EQ(placed.size(), QSize(400, 96));
    EXPECT_EQ(placed.topLeft(), QPoint(screen.width() - 400 - 16, 16));
    // Only the card (380 × 72, centred) is the window; the margin around it
    // shows what lies below even without a compositor.
    EXPECT_EQ(TestDisplay::shapeExtents(toast), QRect(10, 12, 380, 72));
    // The card is drawn: the panel's area is not one flat colour. Software
    // rendering on a busy machine draws it a while after it is mapped.
    QSet<QRgb> colours;
    const auto shootCard = [&] {
        const QImage shot = TestDisplay::screenshot(artefact(QStringLiteral("program-meeting-detected-toast")));
        const QImage panel = shot.copy(placed);
        colours.clear();
        for (int x = 0; x < panel.width(); x += 4)
            colours.insert(panel.pixel(x, panel.height() / 2));
        return !shot.isNull() && colours.size() > 3;
    };
    waitUntil(shootCard, 20s);
    EXPECT_GT(colours.size(), 3);
}
