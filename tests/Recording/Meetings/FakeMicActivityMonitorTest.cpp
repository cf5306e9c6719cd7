// The scripted microphone monitor that the demo uses: what it queues while
// stopped arrives, in order, at the next start.
#include "Recording/Meetings/FakeMicActivityMonitor.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

TEST(FakeMicActivityMonitor, DeliversQueuedEventsInOrderWhenStarted)
{
    FakeMicActivityMonitor fake;
    const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1000, Qt::UTC);
    fake.enqueue(MicActivityEvent::becameActive(t0));
    fake.enqueue(MicActivityEvent::becameInactive(t0.addSecs(5)));
    EXPECT_FALSE(fake.events().tryReceive());
    runTask(fake.start());
    EXPECT_EQ(runTask(fake.events().next()), MicActivityEvent::becameActive(t0));
    EXPECT_EQ(runTask(fake.events().next()), MicActivityEvent::becameInactive(t0.addSecs(5)));
    runTask(fake.stop());
    fake.enqueue(MicActivityEvent::becameActive(t0.addSecs(9)));
    spinFor(50ms);
    EXPECT_FALSE(fake.events().tryReceive());
    runTask(fake.start());
    EXPECT_EQ(runTask(fake.events().next()), MicActivityEvent::becameActive(t0.addSecs(9)));
    // The contract's capture notices do nothing here.
    runTask(fake.captureDidBegin());
    runTask(fake.captureDidEnd());
}
