// The route-change notice (paused on a route-change interruption, resumed by
// a later recording state while still up, timers restarted) and the
// dictation-error notice (only a target that is gone shows it; a new
// dictation hides it at once).
#include "Corvane/Shell/DictationErrorToastViewModel.h"
#include "Corvane/Shell/RouteChangeToastViewModel.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace std::chrono_literals;
using Phase = RouteChangeToastViewModel::Phase;

TEST(RouteChangeToast, StatesDecideTheNotice)
{
    // One sequence of recorder states fed to a fresh view model, with the visibility and the phase
    // expected after the last of them.
    struct Row
    {
        const char *name;
        std::vector<RecorderState> states;
        bool presented;
        Phase phase;
    };
    const RecorderState routeChange = RecorderEvent::Interrupted{InterruptionReason::routeChange()};
    const RecorderState systemError = RecorderEvent::Interrupted{InterruptionReason::systemError("device lost")};
    const RecorderState recording = RecorderEvent::Recording{};
    // Where nothing is presented the expected phase is Paused, the value a new view model starts
    // with; a recording state only turns it to Resumed while the notice is up.
    const std::vector<Row> cases{
        {"route change", {routeChange}, true, Phase::Paused},
        {"then recording", {routeChange, recording}, true, Phase::Resumed},
        {"route change again while resumed", {routeChange, recording, routeChange}, true, Phase::Paused},
        {"a resumption alone", {recording}, false, Phase::Paused},
        {"another interruption", {systemError}, false, Phase::Paused},
        {"other states",
         {RecorderState(RecorderEvent::Paused{}), RecorderState(RecorderEvent::Stopping{})},
         false,
         Phase::Paused},
    };
    for (const Row &row : cases) {
        SCOPED_TRACE(row.name);
        // Hour-long delays keep the timers out of this test, so only the states can change the
        // outcome.
        RouteChangeToastViewModel toast({1h, 1h});
        for (const RecorderState &state : row.states)
            toast.handle(state);
        EXPECT_EQ(toast.isPresented(), row.presented);
        EXPECT_EQ(toast.phase(), row.phase);
    }
}

TEST(RouteChangeToast, TheLastScheduledHideWins)
{
    RouteChangeToastViewModel toast({400ms, 100ms});
    toast.handle(RecorderEvent::Interrupted{InterruptionReason::routeChange()});
    toast.handle(RecorderEvent::Recording{});
    // Polls for up to a second, which is longer than either delay, so the hide may come from the
    // timer that was scheduled last.
    QTRY_VERIFY_WITH_TIMEOUT(!toast.isPresented(), 1000);
    EXPECT_EQ(toast.phase(), Phase::Resumed) << "the phase stays while hidden";

    // stop() ends the pending hide; the notice stays.
    toast.handle(RecorderEvent::Interrupted{InterruptionReason::routeChange()});
    toast.stop();
    // 600 ms outlasts both the 400 ms and the 100 ms delay, so a hide that survived stop() would
    // have fired by now.
    QTest::qWait(600);
    EXPECT_TRUE(toast.isPresented());
}

TEST(DictationErrorToast, OnlyALostTargetShowsItAndANewDictationHidesIt)
{
    // The state sent while the notice is up, and whether the notice is still up right after it.
    struct Row
    {
        const char *name;
        DictationState state;
        bool presentedAfter;
    };
    const std::vector<Row> cases{
        {"other failure", DictationState::failed(DictationError::captureFailed(QStringLiteral("x"))), true},
        {"idle", DictationState::idle(), true},
        {"recording", DictationState::recording(QDateTime::currentDateTimeUtc(), 0.2f), false},
        {"transcribing", DictationState::transcribing(0.5), false},
    };
    for (const Row &row : cases) {
        SCOPED_TRACE(row.name);
        DictationErrorToastViewModel toast(1h);
        // A failure other than the lost target comes first, to show that it does not bring the
        // notice up by itself.
        toast.handle(DictationState::failed(DictationError::captureFailed(QStringLiteral("mic"))));
        EXPECT_FALSE(toast.isPresented());
        toast.handle(DictationState::failed(DictationError::targetAppGone()));
        // Without a visible notice the rows that expect it to go would pass for nothing, so the
        // test stops here.
        ASSERT_TRUE(toast.isPresented());
        toast.handle(row.state);
        EXPECT_EQ(toast.isPresented(), row.presentedAfter);
    }
    // The loop used a one-hour delay to rule the timer out; this short one checks that the notice
    // also goes without a new dictation.
    DictationErrorToastViewModel timed(50ms);
    timed.handle(DictationState::failed(DictationError::targetAppGone()));
    QTRY_VERIFY_WITH_TIMEOUT(!timed.isPresented(), 1000);
}
