/*
 * Runs the live summary engine against a scripted provider with real but short delays, and checks
 * when it asks for a summary and which events it publishes. A refresh has three possible triggers:
 * the timer, a gap between two segments, and refreshNow; each update names the one that caused it.
 * Tests feed segments, let the event loop run for a while, then stop the engine and compare the
 * collected events. The values in Settings are, in order, the timer interval, the gap in seconds
 * that counts as a pause, the debounce time for pauses and the number of segments in the window.
 */
#include "Integrations/LanguageModels/LiveSummary/RealLiveSummaryEngine.h"
#include "Integrations/LanguageModels/Prompts/LiveSummaryPrompts.h"
#include "ProviderTestSupport.h"
#include "ScriptedProviders.h"

#include <gtest/gtest.h>

namespace Corvane {
namespace {

using namespace Testing;
using Settings = RealLiveSummaryEngine::Settings;

// Answers "summary <n>" for its n-th call (from 1) after that call's delay, or
// fails when told to; records what it was asked.
class LiveScriptedProvider : public SummaryProvider
{
public:
    QString displayName() const override { return QStringLiteral("Live script"); }
    QCoro::Task<bool> isAvailable() override { co_return true; }
    QCoro::Task<SummaryResult> summarize(SummaryInput input, std::optional<QString> promptTemplate,
                                         CancellationToken token) override
    {
        // Counted and recorded before the delay, so the number follows the order in which calls
        // begin, not the order in which they finish, and waitForCalls sees a call that is still
        // waiting for its answer.
        const int number = int(inputs.size()) + 1;
        inputs.push_back(input);
        templates.push_back(promptTemplate);
        const int delay = delays.empty() ? 0 : delays.front();
        if (!delays.empty())
            delays.erase(delays.begin());
        auto waiting = pause(delay);
        co_await std::move(waiting);
        // The token is looked at only after the delay, so a cancelled call that runs on ends here
        // without a result.
        token.throwIfCancelled();
        if (failing)
            throw SummaryError::providerFailed(QStringLiteral("model fell over"));
        co_return SummaryResult{QStringLiteral("summary %1").arg(number), {QStringLiteral("unused")}};
    }
    QCoro::Task<QList<ActionItem>> extractActionItems(SummaryInput, CancellationToken) override { co_return {}; }
    QCoro::Task<QList<Decision>> extractDecisions(SummaryInput, CancellationToken) override { co_return {}; }

    std::vector<SummaryInput> inputs;
    std::vector<std::optional<QString>> templates;
    std::vector<int> delays; // per call, in ms
    bool failing = false;
};

// Starts the engine as part of its own construction, so the order of the fields matters: they are
// initialised as declared, the engine needs the provider, and events calls start with the engine,
// segments and meeting that precede it.
struct LiveRun
{
    explicit LiveRun(Settings settings)
        : engine(provider, settings)
    {
    }
    std::shared_ptr<LiveScriptedProvider> provider = std::make_shared<LiveScriptedProvider>();
    RealLiveSummaryEngine engine;
    LiveSummarySegmentStream segments;
    QUuid meeting = QUuid::createUuid();
    LiveSummaryEventStream events = engine.start(segments, meeting);

    void feed(double start, double end, const QString &text = QStringLiteral("words"))
    {
        segments.send(LiveSummarySegment{start, end, text});
    }
    std::vector<LiveSummaryStreamEvent> stopAndCollect()
    {
        // Stopping comes first because collect reads until the stream ends, and a running engine
        // keeps it open.
        runTask(engine.stop());
        return collect(events);
    }
};

// Lets the event loop run until the provider was asked `calls` times (at most
// 5 s), then a moment more for the answers to arrive.
void waitForCalls(const LiveScriptedProvider &provider, size_t calls)
{
    // Running out of time is not reported here; the caller's own checks have to notice the missing
    // calls. With calls at 0 the loop is skipped and only the final 20 ms pass.
    for (int waited = 0; provider.inputs.size() < calls && waited < 5000; waited += 10)
        runTask(pause(10));
    runTask(pause(20));
}

// An hour between timer refreshes is longer than any test here, which leaves pauses and refreshNow
// as triggers. The 5 s debounce also outlasts these runs, so each gets at most one pause refresh.
Settings noTimer()
{
    return Settings{std::chrono::hours(1), 2.0, 5000ms, 120};
}

LiveSummaryStreamEvent updated(const char *text, LiveSummaryCadence cadence)
{
    return LiveSummaryEvent::Updated{QString::fromLatin1(text), cadence};
}

TEST(RealLiveSummaryEngineTest, ARunWithoutSegmentsOnlyStartsAndStops)
{
    LiveRun run(Settings{15ms, 2.0, 5000ms, 120});
    // Long enough for several 15 ms ticks, none of which may reach the provider while the window
    // is empty.
    runTask(pause(60));
    EXPECT_EQ(run.stopAndCollect(),
              (std::vector<LiveSummaryStreamEvent>{LiveSummaryEvent::Started{}, LiveSummaryEvent::Stopped{}}));
    EXPECT_TRUE(run.provider->inputs.empty());
    runTask(run.engine.stop()); // idle: nothing
}

TEST(RealLiveSummaryEngineTest, TimerRefreshesSummariseTheWindowAsTheLiveSpeaker)
{
    LiveRun run(Settings{30ms, 2.0, 5000ms, 3});
    for (int i = 0; i < 5; ++i)
        run.feed(i, i + 0.5, QStringLiteral("segment %1").arg(i + 1));
    waitForCalls(*run.provider, 1);
    const auto events = run.stopAndCollect();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.at(1), updated("summary 1", LiveSummaryCadence::timerFloor));
    EXPECT_EQ(events.back(), LiveSummaryStreamEvent(LiveSummaryEvent::Stopped{}));

    const SummaryInput &input = run.provider->inputs.front();
    EXPECT_EQ(input.transcriptID, run.meeting);
    EXPECT_EQ(input.language, QStringLiteral("en"));
    EXPECT_EQ(input.speakerNames, QStringList{QStringLiteral("Live")});
    ASSERT_EQ(input.segments.size(), 3); // the window keeps the newest three
    // Segments 1 and 2 have dropped out of the window of three, so the oldest left is the one fed
    // with i = 2, running from 2 to 2.5.
    EXPECT_EQ(input.segments.front(), (SegmentInput{2, 2.5, QStringLiteral("segment 3"), std::nullopt}));
    EXPECT_EQ(run.provider->templates.front(), LiveSummaryPrompts::instructions());
}

TEST(RealLiveSummaryEngineTest, PausesBetweenSegments)
{
    struct Case
    {
        const char *name;
        std::vector<std::pair<double, double>> segments;
        size_t refreshes;
    };
    // The gap is the start of a segment minus the end of the one before, taken from the segment
    // times and not from the clock, as all are sent at once. With a threshold of 2.0, 3 - 1 = 2
    // refreshes, 2.9 - 1 = 1.9 does not, and the overlap gives 4 - 5 = -1. A first segment has
    // nothing to be compared with.
    const std::vector<Case> cases = {
        {"first segment, however late", {{100, 101}}, 0},
        {"gap of exactly the threshold", {{0, 1}, {3, 4}}, 1},
        {"gap just below", {{0, 1}, {2.9, 4}}, 0},
        {"overlapping", {{0, 5}, {4, 6}}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LiveRun run(noTimer());
        for (const auto &[start, end] : c.segments)
            run.feed(start, end);
        runTask(pause(40));
        const auto events = run.stopAndCollect();
        EXPECT_EQ(run.provider->inputs.size(), c.refreshes);
        if (c.refreshes) {
            EXPECT_EQ(events.at(1), updated("summary 1", LiveSummaryCadence::pauseDetected));
        }
    }
}

TEST(RealLiveSummaryEngineTest, PauseRefreshesAreDebounced)
{
    LiveRun run(Settings{std::chrono::hours(1), 2.0, 150ms, 120});
    run.feed(0, 1);
    run.feed(3, 4); // pause: refresh
    run.feed(6, 7); // pause right after: debounced
    runTask(pause(60));
    EXPECT_EQ(run.provider->inputs.size(), 1u);
    // Together with the 60 ms above this makes 180 ms since the first refresh, past the 150 ms
    // debounce.
    runTask(pause(120));
    run.feed(9, 10); // a pause after the debounce: refresh
    runTask(pause(40));
    EXPECT_EQ(run.provider->inputs.size(), 2u);
    // Four segments also show that the debounced pause was dropped and not postponed: a delayed
    // refresh would have run with three.
    EXPECT_EQ(run.provider->inputs.back().segments.size(), 4); // the new segment is already in the window
    run.stopAndCollect();
}

TEST(RealLiveSummaryEngineTest, FailuresAreReportedAndTheRunGoesOn)
{
    LiveRun run(Settings{20ms, 2.0, 5000ms, 120});
    run.provider->failing = true;
    // One segment is enough, since later ticks ask again after a failure without any new input.
    run.feed(0, 1);
    waitForCalls(*run.provider, 3);
    const auto events = run.stopAndCollect();
    const auto failures = std::count(events.begin(), events.end(),
                                     LiveSummaryStreamEvent(LiveSummaryEvent::Failed{
                                         SummaryError::providerFailed(QStringLiteral("model fell over")).message()}));
    // One fewer than the calls waited for, which leaves room for an answer still on its way when
    // the run stops. The event carries only the message text of the error.
    EXPECT_GE(failures, 2);
    EXPECT_EQ(events.back(), LiveSummaryStreamEvent(LiveSummaryEvent::Stopped{}));
}

TEST(RealLiveSummaryEngineTest, AStaleResultNeverReplacesANewerOne)
{
    LiveRun run(noTimer());
    run.provider->delays = {150, 0}; // the pause refresh is slow, the explicit one quick
    run.feed(0, 1);
    run.feed(3, 4); // refresh 1 begins (slow)
    runTask(pause(30));
    // An explicit refresh is held back neither by the 5 s debounce nor by the refresh still in
    // flight. It answers about 30 ms into the run, while the first needs 150 ms and is then
    // discarded.
    run.engine.refreshNow(); // refresh 2 begins later and finishes first
    runTask(pause(200));     // refresh 1 completes now, after refresh 2 was sent
    const auto events = run.stopAndCollect();
    // Both refreshes did reach the provider, so it is the late result that is dropped and not the
    // request.
    EXPECT_EQ(run.provider->inputs.size(), 2u);
    EXPECT_EQ(events,
              (std::vector<LiveSummaryStreamEvent>{LiveSummaryEvent::Started{},
                                                   updated("summary 2", LiveSummaryCadence::explicit_),
                                                   LiveSummaryEvent::Stopped{}}));
}

TEST(RealLiveSummaryEngineTest, StopCutsARefreshShortWithoutAnEvent)
{
    LiveRun run(noTimer());
    run.provider->delays = {500};
    run.feed(0, 1);
    run.feed(3, 4);
    // Stops the run early in the 500 ms delay. The cancelled refresh must show up neither as an
    // update nor as a failure.
    runTask(pause(20));
    EXPECT_EQ(run.stopAndCollect(),
              (std::vector<LiveSummaryStreamEvent>{LiveSummaryEvent::Started{}, LiveSummaryEvent::Stopped{}}));
}

TEST(RealLiveSummaryEngineTest, ASecondStartEndsTheFirstRunWithoutStopped)
{
    LiveRun run(noTimer());
    run.feed(0, 1, QStringLiteral("old"));
    // Lets the first run take in "old", so that a window shared between runs would show up in the
    // checks at the end.
    runTask(pause(20));
    LiveSummarySegmentStream segments;
    LiveSummaryEventStream second = run.engine.start(segments, QUuid::createUuid());
    EXPECT_EQ(collect(run.events), (std::vector<LiveSummaryStreamEvent>{LiveSummaryEvent::Started{}}));

    segments.send(LiveSummarySegment{0, 1, QStringLiteral("new")});
    runTask(pause(20));
    // Needed because a single segment makes no pause and the timer is an hour away.
    run.engine.refreshNow();
    runTask(pause(20));
    runTask(run.engine.stop());
    EXPECT_EQ(collect(second),
              (std::vector<LiveSummaryStreamEvent>{LiveSummaryEvent::Started{},
                                                   updated("summary 1", LiveSummaryCadence::explicit_),
                                                   LiveSummaryEvent::Stopped{}}));
    ASSERT_EQ(run.provider->inputs.size(), 1u);
    EXPECT_EQ(run.provider->inputs.front().segments.size(), 1); // the old run's window is gone
    EXPECT_EQ(run.provider->inputs.front().segments.front().text, QStringLiteral("new"));
}

TEST(RealLiveSummaryEngineTest, ReplacedAndAbandonedRunsAreReleased)
{
    // However a run ends (a second start, the engine going away, with or
    // without a refresh waiting on the provider), nothing keeps it: its loops
    // end and the run goes with the streams it holds.
    struct Case
    {
        const char *name;
        int slowProviderMs; // 0: no refresh in flight
    };
    const Case cases[] = {{"idle runs", 0}, {"a refresh in flight", 200}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The count is shared by all engines in the process, so the checks compare with this
        // starting value and not with zero.
        const int before = RealLiveSummaryEngine::liveRunCount();
        auto provider = std::make_shared<LiveScriptedProvider>();
        // One delay for each of the two runs, so that both have a refresh waiting when they are
        // replaced or abandoned.
        if (c.slowProviderMs)
            provider->delays = {c.slowProviderMs, c.slowProviderMs};
        {
            RealLiveSummaryEngine engine(provider, noTimer());
            LiveSummarySegmentStream first;
            const LiveSummaryEventStream firstEvents = engine.start(first, QUuid::createUuid());
            first.send(LiveSummarySegment{0, 1, QStringLiteral("a")});
            first.send(LiveSummarySegment{3, 4, QStringLiteral("b")}); // a pause: a refresh begins
            waitForCalls(*provider, c.slowProviderMs ? 1 : 0);

            LiveSummarySegmentStream second;
            const LiveSummaryEventStream secondEvents = engine.start(second, QUuid::createUuid());
            second.send(LiveSummarySegment{0, 1, QStringLiteral("c")});
            second.send(LiveSummarySegment{3, 4, QStringLiteral("d")});
            waitForCalls(*provider, c.slowProviderMs ? 2 : 0);
            // Polls because a replaced run may need some turns of the event loop to wind down. One
            // run above the starting count is right here: the second is still going.
            EXPECT_TRUE(waitUntil([&] { return RealLiveSummaryEngine::liveRunCount() == before + 1; }))
                << "the replaced run is still held: " << RealLiveSummaryEngine::liveRunCount() - before << " runs live";
            // The engine goes away with its second run still going.
        }
        // The engine was destroyed without a call to stop, so this covers release through
        // destruction alone.
        EXPECT_TRUE(waitUntil([&] { return RealLiveSummaryEngine::liveRunCount() == before; }))
            << RealLiveSummaryEngine::liveRunCount() - before << " runs still live";
    }
}

} // namespace
} // namespace Corvane
