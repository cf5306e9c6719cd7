// The main window of the real program on the test display: it opens at
// 1280 × 840 with the split view once onboarding is complete (onboarding
// otherwise), Ctrl+1…6 switch the sidebar's destination (Ctrl+4 ignored
// while dictations are switched off), the sidebar lists the people and the
// open meeting of the library it opened, and screenshots of each state are
// kept under build/artefacts/shell for a person to look at. With a tray host
// on the session bus, the program's status icon registers there and its menu
// brings the window back in front of another application's, shows the
// library's newest recording and opens its transcript, and quits.
#include "Corvane/App/AppSettings.h"
#include "Corvane/Shell/TrayMenuController.h"
#include "Corvane/Meetings/MeetingOpenStorage.h"
#include "Corvane/AppState/ShellSettings.h"
#include "Models/Meeting.h"
#include "Models/Recording.h"
#include "Models/Transcript.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"

#include "support/CorvaneProcess.h"
#include "support/RunTask.h"
#include "support/StatusNotifierHost.h"
#include "support/TestDisplay.h"
#include "support/TempDir.h"
#include "support/TestWindow.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// The desktop's settings portal as far as the colour scheme goes: it says
// "prefer dark" (1) to every reader.
class DarkSchemePortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public Q_SLOTS:
    QDBusVariant Read(const QString &group, const QString &key)
    {
        if (group == u"org.freedesktop.appearance" && key == u"color-scheme")
            return QDBusVariant(QVariant::fromValue(QDBusVariant(uint(1))));
        return QDBusVariant(QVariant(QString()));
    }
};

class MainWindowProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "no test display";
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus in this run";
        QDir().mkpath(QStringLiteral(CORVANE_ARTEFACTS_DIR));
    }

    void TearDown() override
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(15'000))
                m_process.kill();
            m_process.waitForFinished(5'000);
        }
        endProcessesUsingDataHome(m_home.filePath(QStringLiteral("xdg_data_home")));
    }

    // A library as an earlier run left it: one speaker with three segments
    // and one meeting; returns the meeting's stored text for the sidebar.
    QString seedLibrary()
    {
        const QString folder = m_home.filePath(QStringLiteral("xdg_data_home/Corvane"));
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ModelContainer container(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                 ModelConfiguration::file(folder + QStringLiteral("/Corvane.sqlite")));
        ModelContext &context = container.mainContext();
        auto speaker = Speaker::make(QUuid::createUuid(), QStringLiteral("Maya Lindqvist"), QStringLiteral("#6EA8FF"));
        context.insert(speaker);
        for (int i = 0; i < 3; ++i)
            context.insert(Segment::make(QUuid::createUuid(), i, i + 1, QStringLiteral("words"), false, false, false,
                                         nullptr, speaker));
        auto meeting = Meeting::make(QUuid::createUuid(), QStringLiteral("Quarterly planning"));
        context.insert(meeting);
        context.save();
        return MeetingOpenStorage::encode(meeting->persistentModelID());
    }

    // A recording with its transcript, made a minute ago.
    void seedRecording(const QString &title)
    {
        const QString folder = m_home.filePath(QStringLiteral("xdg_data_home/Corvane"));
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ModelContainer container(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                 ModelConfiguration::file(folder + QStringLiteral("/Corvane.sqlite")));
        ModelContext &context = container.mainContext();
        auto recording = Recording::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc().addSecs(-90), 12,
                                         std::nullopt, RecordingSource::microphone, title);
        context.insert(recording);
        auto transcript = Transcript::make();
        context.insert(transcript);
        transcript->setRecording(recording);
        auto segment = Segment::make(QUuid::createUuid(), 0, 4, QStringLiteral("The tray opened this transcript."));
        context.insert(segment);
        segment->setTranscript(transcript);
        context.save();
    }

    // How many pixels of the image are within 12 of `color` in each component.
    static int pixelsNear(const QImage &image, const QColor &color)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (std::abs(pixel.red() - color.red()) <= 12 && std::abs(pixel.green() - color.green()) <= 12
                    && std::abs(pixel.blue() - color.blue()) <= 12)
                    ++count;
            }
        }
        return count;
    }

    // Starts the program over its own folders with the given settings.
    void start(bool onboardingDone, bool dictationsOn = true, const QString &openMeeting = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
            const QString folder = m_home.filePath(QString::fromLatin1(name).toLower());
            QDir().mkpath(folder);
            environment.insert(QString::fromLatin1(name), folder);
        }
        {
            UserDefaults defaults(m_home.filePath(QStringLiteral("xdg_config_home/Corvane/defaults.json")));
            defaults.setValue(AppSettings::hasCompletedOnboarding, onboardingDone);
            defaults.setValue(ShellSettings::modelPickerSheetDismissed, true);
            defaults.setValue(AppSettings::dictationsEnabled, dictationsOn);
            defaults.setValue(ShellSettings::sidebarOpenLastMeetingID, openMeeting);
            ASSERT_TRUE(defaults.sync());
        }
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("com.norrik.Corvane.Sidebar.debug=true"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(QStringLiteral(CORVANE_PROGRAM), {});
        ASSERT_TRUE(m_process.waitForStarted());
    }

    // The program's main window (the largest one it maps).
    QString mainWindow() { return TestDisplay::waitForWideWindowOf(m_process.processId(), 900); }

    static QSize size(const QString &window) { return TestDisplay::geometry(window).size(); }

    // The screen once the window's content is drawn and has settled, saved
    // as the artefact `name`; a window left black (its QML failed to load)
    // fails the test after half a minute.
    static QImage drawnScreenshot(const QString &name, const QString &window)
    {
        // Where the window is, read again each time: just after a minimised
        // window comes back, the window manager may still be placing it.
        EXPECT_TRUE(waitUntil(
            [&] { return TestDisplay::drawnShare(screenshot(name), TestDisplay::geometry(window)) > 0.9; }, 30s))
            << "the window's content is not drawn";
        spinFor(1000ms);
        return screenshot(name);
    }

    // Saves the whole test screen as an artefact and returns it.
    static QImage screenshot(const QString &name)
    {
        return TestDisplay::screenshot(QStringLiteral(CORVANE_ARTEFACTS_DIR "/") + name + QStringLiteral(".png"));
    }

    // Everything the program wrote to its error channel so far.
    QString log()
    {
        m_stderr += QString::fromUtf8(m_process.readAllStandardError());
        return m_stderr;
    }

    void press(const QString &window, const QString &keys)
    {
        TestDisplay::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        // Typed through XTEST into the focused window, as a keyboard would.
        TestDisplay::xdotool({QStringLiteral("key"), keys});
    }

    TempDir m_home;
    QProcess m_process;
    QString m_stderr;
};

} // namespace

TEST_F(MainWindowProgram, OpensAtItsSizeAndShortcutsSwitchDestinations)
{
    start(true, false, seedLibrary());
    const QString window = mainWindow();
    ASSERT_FALSE(window.isEmpty()) << log().toStdString();
    EXPECT_EQ(size(window), QSize(1280, 840));
    QImage home = drawnScreenshot(QStringLiteral("main-window-home"), window);
    // The seeded speaker's row: its avatar in its own colour. The sidebar
    // lists people once the library has answered, which a busy machine
    // delays past the window's first frames.
    const QColor avatar(110, 168, 255);
    waitUntil([&] { return pixelsNear(home = screenshot(QStringLiteral("main-window-home")), avatar) >= 60; }, 20s);
    EXPECT_GE(pixelsNear(home, avatar), 60);

    struct Step
    {
        const char *keys;
        const char *selected; // nullptr: the shortcut changes nothing
    };
    const std::vector<Step> steps{
        {"ctrl+3", "transcriptions"}, {"ctrl+2", "queue"},    {"ctrl+5", "search"},
        {"ctrl+4", nullptr},          {"ctrl+6", "askVault"}, {"ctrl+1", "home"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.keys);
        const qsizetype before = log().count(QStringLiteral("Selected "));
        press(window, QString::fromLatin1(step.keys));
        if (step.selected) {
            EXPECT_TRUE(waitUntil([&] { return log().contains(QStringLiteral("Selected ") + step.selected); }, 10s))
                << log().toStdString();
            if (QString::fromLatin1(step.selected) == QLatin1String("search"))
                screenshot(QStringLiteral("main-window-search"));
        } else {
            spinFor(500ms);
            EXPECT_EQ(log().count(QStringLiteral("Selected ")), before) << "dictations are switched off";
        }
    }
}

TEST_F(MainWindowProgram, OnboardingUntilCompleted)
{
    start(false);
    const QString window = mainWindow();
    ASSERT_FALSE(window.isEmpty()) << log().toStdString();
    EXPECT_EQ(size(window), QSize(1280, 840));
    drawnScreenshot(QStringLiteral("main-window-onboarding"), window);
    // No destination shortcuts while onboarding is shown.
    press(window, QStringLiteral("ctrl+3"));
    spinFor(500ms);
    EXPECT_FALSE(log().contains(QStringLiteral("Selected "))) << log().toStdString();
}

TEST_F(MainWindowProgram, TrayMenuBringsTheWindowForwardOpensARecentRecordingAndQuits)
{
    StatusNotifierHost host(QDBusConnection::sessionBus(), QDBusConnection::sessionBus());
    if (!host.startWatcher())
        GTEST_SKIP() << "another tray host owns the session's StatusNotifierWatcher";
    seedRecording(QStringLiteral("Budget review"));
    start(true);
    const QString window = mainWindow();
    ASSERT_FALSE(window.isEmpty()) << log().toStdString();
    ASSERT_TRUE(waitUntil([&] { return !host.registered().isEmpty(); }, 30s)) << log().toStdString();
    const QString item = host.registered().constLast();

    const auto layout = host.layout(item);
    ASSERT_GE(layout.size(), 5u);
    const std::vector<std::pair<int, QString>> actions(layout.end() - 5, layout.end());
    const std::vector<std::pair<int, QString>> menu{
        {TrayMenuController::openMainWindow, QStringLiteral("Open Corvane")},
        {TrayMenuController::liveCaptions, QStringLiteral("Show Live Captions")},
        {TrayMenuController::quickDictate, QStringLiteral("Quick Dictate")},
        {TrayMenuController::settings, QStringLiteral("Settings…")},
        {TrayMenuController::quit, QStringLiteral("Quit Corvane")}};
    EXPECT_EQ(actions, menu);
    // No speech model in this library: recording is off and the hint shows;
    // the seeded recording is the one recent entry.
    EXPECT_EQ(layout.at(0), std::make_pair(int(TrayMenuController::record), QStringLiteral("Start Recording")));
    EXPECT_FALSE(host.entryProperties(item, TrayMenuController::record).value(QStringLiteral("enabled")).toBool());
    EXPECT_EQ(layout.at(1).first, int(TrayMenuController::noModelHint));
    const QString recent =
        host.entryProperties(item, TrayMenuEntries::recent(0)).value(QStringLiteral("label")).toString();
    EXPECT_EQ(recent, QStringLiteral("Budget review \u00B7 1 minute ago"));
    // The application's own icon, which the host finds in the program's
    // rendered icons (this build's, not installed in any theme).
    const QString iconName = host.itemProperty(item, QStringLiteral("IconName")).toString();
    EXPECT_EQ(iconName, QStringLiteral("com.norrik.Corvane"));
    const QString themePath = host.itemProperty(item, QStringLiteral("IconThemePath")).toString();
    EXPECT_TRUE(QFileInfo::exists(themePath + QStringLiteral("/hicolor/48x48/apps/") + iconName + QStringLiteral(".png")))
        << themePath.toStdString();
    EXPECT_EQ(host.toolTipTitle(item), QStringLiteral("Corvane"));

    // Another application takes the front; the menu's first entry brings the
    // main window back, as does a minimised window.
    TestWindow other(QStringLiteral("otherapp"), QStringLiteral("OtherApp"), QStringLiteral("Another application"));
    ASSERT_TRUE(other.isRunning());
    TestDisplay::activate(QString::number(other.windowId()));
    TestDisplay::xdotool({QStringLiteral("windowminimize"), QStringLiteral("--sync"), window});
    ASSERT_NE(TestDisplay::activeWindow(), window);
    host.click(item, TrayMenuController::openMainWindow);
    EXPECT_TRUE(waitUntil([&] { return TestDisplay::activeWindow() == window; }, 10s))
        << "the active window is " << TestDisplay::activeWindow().toStdString();

    // A recent entry opens its transcript in the main window.
    TestDisplay::activate(QString::number(other.windowId()));
    host.click(item, TrayMenuEntries::recent(0));
    EXPECT_TRUE(waitUntil([&] { return TestDisplay::activeWindow() == window; }, 10s));
    drawnScreenshot(QStringLiteral("tray-opened-recent"), window);

    host.click(item, TrayMenuController::quit);
    EXPECT_TRUE(m_process.waitForFinished(15'000)) << log().toStdString();
    EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_process.exitCode(), 0) << log().toStdString();
}

TEST_F(MainWindowProgram, FollowsTheDesktopsDarkScheme)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    DarkSchemePortal portal;
    const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
    const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
    if (!bus.registerObject(path, &portal, QDBusConnection::ExportAllSlots) || !bus.registerService(service))
        GTEST_SKIP() << "the session already has a settings portal";
    start(true);
    const QString window = mainWindow();
    ASSERT_FALSE(window.isEmpty()) << log().toStdString();
    const QImage home = drawnScreenshot(QStringLiteral("main-window-home-dark"), window);
    // The detail column's page, well clear of the empty state: dark.
    const QRect frame = TestDisplay::geometry(window);
    EXPECT_LT(home.pixelColor(frame.topLeft() + QPoint(frame.width() - 40, 120)).lightness(), 60);
    EXPECT_LT(home.pixelColor(frame.topLeft() + QPoint(100, frame.height() - 200)).lightness(), 60) << "sidebar";
    bus.unregisterService(service);
    bus.unregisterObject(path);
}

#include "MainWindowProgramTest.moc"
