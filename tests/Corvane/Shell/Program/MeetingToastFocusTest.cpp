// The meeting-detected toast on the test display: it appears in the top
// right corner of the screen, 16 px in, as its own 400 × 96 window, and
// neither showing it nor clicking its Start button takes the keyboard focus
// from the window the user works in; Start reaches the capture launcher.
#include "support/RunTask.h"
#include "support/TestDisplay.h"
#include "support/TestWindow.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace Corvane::Testing;
using namespace std::chrono_literals;
using TestDisplay::xdotool;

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
            const QStringList ids = TestDisplay::visibleWindowsOf(toast.processId());
            if (!ids.isEmpty())
                panel = ids.last();
            return !panel.isEmpty();
        },
        30s))
        << toast.readAllStandardError().toStdString();
    spinFor(1000ms);
    EXPECT_EQ(xdotool({QStringLiteral("getwindowfocus")}), appWindow) << "showing the toast kept the focus";

    const QRect geometry = TestDisplay::geometry(panel);
    EXPECT_EQ(geometry.size(), QSize(400, 96));
    EXPECT_EQ(geometry.topLeft(), QPoint(TestDisplay::size().width() - 400 - 16, 16));

    TestDisplay::screenshot(QStringLiteral(CORVANE_ARTEFACTS_DIR "/meeting-detected-toast.png"));

    // The Start button sits left of the close ring at the card's right end.
    const QPoint start = geometry.topLeft() + QPoint(400 - 10 - 12 - 30 - 12 - 30, 48);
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
