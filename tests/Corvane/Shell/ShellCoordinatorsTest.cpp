// The two lists of captures the shell shows: detected calls (one per id, a
// two-hour lifetime, a sweeper only while calls are listed) and active
// recordings (a ticker only while a meeting captures).
#include "Corvane/AppState/ActiveRecordingsCoordinator.h"
#include "Corvane/AppState/DetectedCallsCoordinator.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Corvane;

namespace {

const QDateTime t0 = QDateTime(QDate(2026, 3, 4), QTime(9, 0), Qt::UTC);

DetectedCall call(const QString &id, const QDateTime &detectedAt)
{
    return {id, QStringLiteral("zoom"), std::nullopt, DetectedCall::Source::process, detectedAt, std::nullopt};
}

ActiveRecordingDescriptor meeting(const QDateTime &startedAt)
{
    ActiveRecordingDescriptor descriptor;
    descriptor.id = QUuid::createUuid();
    descriptor.title = QStringLiteral("Standup");
    descriptor.startedAt = startedAt;
    descriptor.mode = ActiveRecordingDescriptor::Mode::meeting;
    descriptor.platform = QStringLiteral("zoom");
    return descriptor;
}

} // namespace

TEST(DetectedCallsCoordinator, OneEntryPerIdDroppedAfterTwoHours)
{
    DetectedCallsCoordinator calls;
    QSignalSpy changed(&calls, &DetectedCallsCoordinator::detectedCallsChanged);
    calls.removeAll();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(calls.isSweeping());

    calls.add(call(QStringLiteral("us.zoom.Zoom"), t0));
    calls.add(call(QStringLiteral("event-1"), t0.addSecs(1)));
    // A new detection of a listed id replaces it in place and restarts its life.
    calls.add(call(QStringLiteral("us.zoom.Zoom"), t0.addSecs(3600)));
    ASSERT_EQ(calls.detectedCalls().size(), 2);
    EXPECT_EQ(calls.detectedCalls()[0].detectedAt, t0.addSecs(3600));
    EXPECT_TRUE(calls.isSweeping());

    calls.sweep(t0.addSecs(7200)); // event-1 is 7199 s old
    EXPECT_EQ(calls.detectedCalls().size(), 2);
    calls.sweep(t0.addSecs(7201)); // exactly 7200 s
    ASSERT_EQ(calls.detectedCalls().size(), 1);
    EXPECT_TRUE(calls.isSweeping());
    calls.sweep(t0.addSecs(3600 + 7200));
    EXPECT_TRUE(calls.detectedCalls().isEmpty());
    EXPECT_FALSE(calls.isSweeping());

    changed.clear();
    calls.setDetectedCalls({});
    EXPECT_EQ(changed.count(), 0);
}

TEST(ActiveRecordingsCoordinator, TheTickerRunsWhileAMeetingCaptures)
{
    ActiveRecordingsCoordinator active;
    ActiveRecordingDescriptor memo;
    memo.id = QUuid::createUuid();
    memo.startedAt = t0;
    active.add(memo);
    EXPECT_FALSE(active.isTicking());
    EXPECT_FALSE(active.hasActiveMeetings());

    const auto first = meeting(t0);
    const auto second = meeting(t0.addSecs(3600)); // starts in the future of the tick below
    active.add(first);
    active.add(second);
    EXPECT_TRUE(active.isTicking());
    active.tickMeetingElapsed(t0.addSecs(90));
    EXPECT_DOUBLE_EQ(active.recordings()[1].elapsedSeconds, 90);
    EXPECT_DOUBLE_EQ(active.recordings()[2].elapsedSeconds, 0);
    EXPECT_DOUBLE_EQ(active.recordings()[0].elapsedSeconds, 0);

    // Progress never turns a running capture into a transcribing one.
    active.updateTranscribingProgress(first.id, 0.5);
    EXPECT_EQ(active.recordings()[1].state, ActiveRecordingDescriptor::State::recording());

    active.remove(second.id);
    EXPECT_TRUE(active.isTicking());
    active.markTranscribing(first.id, std::nullopt);
    EXPECT_FALSE(active.isTicking());
    active.tickMeetingElapsed(t0.addSecs(300)); // frozen once transcribing
    EXPECT_DOUBLE_EQ(active.recordings()[1].elapsedSeconds, 90);
    active.updateTranscribingProgress(first.id, 0.25);
    EXPECT_EQ(active.recordings()[1].state, ActiveRecordingDescriptor::State::transcribing(0.25));
    EXPECT_TRUE(active.hasActiveMeetings());
    EXPECT_EQ(active.activeMeetings().size(), 1);

    QSignalSpy changed(&active, &ActiveRecordingsCoordinator::recordingsChanged);
    active.setRecordings(active.recordings());
    EXPECT_EQ(changed.count(), 0);
}
