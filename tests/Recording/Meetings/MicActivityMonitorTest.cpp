// The microphone monitor on a private sound server: another program
// recording from the watched input is seen, with its application; our own
// capture and other inputs are not.
#include "Platform/Audio/PulseContext.h"
#include "Platform/Audio/PulseRecordStream.h"
#include "Recording/Meetings/FakeMicActivityMonitor.h"
#include "Recording/Meetings/PulseMicActivityMonitor.h"
#include "support/LogCapture.h"
#include "support/PulseFixture.h"
#include "support/RunTask.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QProcess>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

QList<MicActivityEvent::Kind> kindsReceived(const MicActivityMonitor &monitor, std::chrono::milliseconds wait = 500ms)
{
    spinFor(wait);
    QList<MicActivityEvent::Kind> kinds;
    while (auto event = monitor.events().tryReceive())
        kinds.append(event->kind);
    return kinds;
}

std::unique_ptr<QProcess> record(const PulseFixture &pulse, const QString &source, const QString &desktopId)
{
    auto recorder = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), pulse.serverAddress());
    recorder->setProcessEnvironment(env);
    recorder->start(QStringLiteral("parecord"),
                    {QStringLiteral("--device=") + source, QStringLiteral("--property=application.id=") + desktopId,
                     QStringLiteral("/dev/null")});
    return recorder;
}

} // namespace

TEST(PulseMicActivityMonitor, SeesOtherProgramsRecordingItsInputButNotOurOwnCapture)
{
    CORVANE_REQUIRE_PULSE(pulse);
    const auto microphone = pulse->addMicrophone(QStringLiteral("desk"));
    const auto other = pulse->addMicrophone(QStringLiteral("headset"));
    ASSERT_TRUE(microphone && other);

    // The server makes the first microphone its default input, and the
    // fixture's own recorder of the null sink's monitor (which sat on the old
    // default) moves along: the first microphone is in use by another
    // program. The second one is the quiet input this test watches.
    auto context = std::make_shared<PulseContext>();
    PulseMicActivityMonitor monitor(context, other->sourceName);
    LogCapture log;
    runTask(monitor.start());
    ASSERT_TRUE(monitor.isObserving());
    runTask(monitor.start());
    EXPECT_TRUE(log.contains(QStringLiteral("start() called while already observing")));

    // Our own capture of the same input is not someone else's meeting.
    PulseRecordStream own(context);
    ASSERT_TRUE(own.start(
        other->sourceName, [](const float *, size_t, std::chrono::microseconds) {}, [](const QString &) {}));
    EXPECT_TRUE(kindsReceived(monitor).isEmpty());

    auto meeting = record(*pulse, other->sourceName, QStringLiteral("org.example.Meeting.desktop"));
    ASSERT_TRUE(waitUntil([&] { return !monitor.activeApplications().isEmpty(); }, 5s));
    EXPECT_EQ(monitor.activeApplications(), QStringList{QStringLiteral("org.example.Meeting")});
    spinFor(300ms);
    const std::optional<MicActivityEvent> active = monitor.events().tryReceive();
    ASSERT_TRUE(active);
    EXPECT_EQ(active->kind, MicActivityEvent::Kind::becameActive);
    EXPECT_EQ(active->bundleID, QStringLiteral("org.example.Meeting"));
    EXPECT_TRUE(kindsReceived(monitor, 10ms).isEmpty());

    meeting->kill();
    meeting->waitForFinished();
    EXPECT_EQ(kindsReceived(monitor), QList{MicActivityEvent::Kind::becameInactive});

    // Stopped: nothing is reported; started again, the stream goes on.
    runTask(monitor.stop());
    meeting = record(*pulse, other->sourceName, QStringLiteral("org.example.Meeting.desktop"));
    EXPECT_TRUE(kindsReceived(monitor).isEmpty());
    meeting->kill();
    meeting->waitForFinished();
    own.stop();

    // Without a name the monitor takes the server's default input, and sees
    // whoever records from it at once.
    ASSERT_TRUE(pulse->setDefaultSource(microphone->sourceName));
    PulseMicActivityMonitor byDefault(context);
    runTask(byDefault.start());
    EXPECT_EQ(byDefault.observedSourceName(), microphone->sourceName);
    EXPECT_EQ(byDefault.activeApplications(), QStringList{QStringLiteral("pacat")});
}

TEST(PulseMicActivityMonitor, WithoutASoundServerItStaysDormant)
{
    TempDir dir;
    const QByteArray saved = qgetenv("PULSE_SERVER");
    const bool had = qEnvironmentVariableIsSet("PULSE_SERVER");
    qputenv("PULSE_SERVER", ("unix:" + dir.filePath(QStringLiteral("none"))).toLocal8Bit());
    {
        PulseMicActivityMonitor monitor(std::make_shared<PulseContext>());
        LogCapture log;
        runTask(monitor.stop()); // before any start: nothing
        runTask(monitor.start(), 10s);
        EXPECT_FALSE(monitor.isObserving());
        EXPECT_TRUE(log.contains(QStringLiteral("monitor stays dormant")));
    }
    if (had)
        qputenv("PULSE_SERVER", saved);
    else
        qunsetenv("PULSE_SERVER");
}
