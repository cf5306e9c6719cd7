// The meeting-detected toast on the test display: it appears in the top
// right corner of the screen, 16 px in, as its own 400 × 96 window, and
// neither showing it nor clicking its Start button takes the keyboard focus
// from the window the user works in; Start reaches the capture launcher.
#include "support/RunTask.h"
#include "support/TestWindow.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

QString xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(30'000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

struct Geometry
{
    QPoint position;
    QSize size;
};

Geometry geometryOf(const QString &window)
{
    const QString text = xdotool({QStringLiteral("getwindowgeometry"), window});
    const auto position = QRegularExpression(QStringLiteral("Position: (\\d+),(\\d+)")).match(text);
    const auto size = QRegularExpression(QStringLiteral("Geometry: (\\d+)x(\\d+)")).match(text);
    return {QPoint(position.captured(1).toInt(), position.captured(2).toInt()),
            QSize(size.captured(1).toInt(), size.captured(2).toInt())};
}

} // namespace

TEST(MeetingToastOnScreen, NeverTakesTheFocusAndStartsTheCapture)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no test display";
    TestWindow meetingApp(QStringLiteral("meeting-app"), QStringLiteral("MeetingApp"), QStringLiteral("Call"));
    ASSERT_TRUE(meetingApp.isRunning());
    const QString appWindow = QString::number(meetingApp.windowId());
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), appWindow});
    ASSERT_EQ(xdotool({QStringLiteral("getwindowfocus")}), appWindow);

    QProcess toast;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    toast.setProcessEnvironment(environment);
    toast.start(QStringLiteral(CORVANE_MEETING_TOAST_PROGRAM), {});
    ASSERT_TRUE(toast.waitForStarted());
    QString output;
    QString panel;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QStringList ids = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--pid"), QString::number(toast.processId())})
                                        .split(u'\n', Qt::SkipEmptyParts);
            if (!ids.isEmpty())
                panel = ids.last();
            return !panel.isEmpty();
        },
        30s))
        << toast.readAllStandardError().toStdString();
    spinFor(1000ms);
    EXPECT_EQ(xdotool({QStringLiteral("getwindowfocus")}), appWindow) << "showing the toast kept the focus";

    const Geometry geometry = geometryOf(panel);
    EXPECT_EQ(geometry.size, QSize(400, 96));
    const QString screen = xdotool({QStringLiteral("getdisplaygeometry")});
    const int screenWidth = screen.section(u' ', 0, 0).toInt();
    EXPECT_EQ(geometry.position, QPoint(screenWidth - 400 - 16, 16));

    QDir().mkpath(QStringLiteral(CORVANE_ARTEFACTS_DIR));
    QProcess::execute(QStringLiteral("ffmpeg"),
                      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("x11grab"),
                       QStringLiteral("-i"), qEnvironmentVariable("DISPLAY"), QStringLiteral("-frames:v"),
                       QStringLiteral("1"), QStringLiteral("-y"),
                       QStringLiteral(CORVANE_ARTEFACTS_DIR "/meeting-detected-toast.png")});

    // The Start button sits left of the close ring at the card's right end.
    const QPoint start = geometry.position + QPoint(400 - 10 - 12 - 30 - 12 - 30, 48);
    xdotool({QStringLiteral("mousemove"), QString::number(start.x()), QString::number(start.y())});
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(waitUntil(
        [&] {
            output += QString::fromUtf8(toast.readAllStandardOutput());
            return output.contains(QStringLiteral("launch zoom:1 Weekly sync"));
        },
        10s))
        << output.toStdString();
    EXPECT_EQ(xdotool({QStringLiteral("getwindowfocus")}), appWindow) << "clicking the toast kept the focus";

    toast.closeWriteChannel();
    if (!toast.waitForFinished(10'000))
        toast.kill();
}
