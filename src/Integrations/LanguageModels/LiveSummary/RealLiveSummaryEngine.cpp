/*
 * Keeps a sliding window of segments and has the provider summarise it, sending the results on the
 * run's event stream. start() sets up a run with two loops: produce() refreshes on a timer, while
 * readSegments() passes segments to ingest(), which updates the window and refreshes on a pause.
 * The loops share one State; refresh() and ingest() compare their run with the current one before
 * they use the window, so a replaced run leaves the new one's window alone. Cancelling the run's
 * token ends both loops, and stop() also waits for them.
 */
#include "Integrations/LanguageModels/LiveSummary/RealLiveSummaryEngine.h"

#include "Integrations/LanguageModels/Contracts/SummaryProvider.h"
#include "Integrations/LanguageModels/Prompts/LiveSummaryPrompts.h"
#include "Platform/CancellableSleep.h"
#include "Platform/Logging/Logger.h"

#include <QElapsedTimer>

#include <atomic>
#include <deque>
#include <optional>

namespace Corvane {

struct RealLiveSummaryEngine::State
{
    std::shared_ptr<SummaryProvider> provider;
    Settings settings;
    Logger logger = Logger::make(QStringLiteral("RealLiveSummaryEngine"));

    // The current run; absent when idle. The run's loops hold it; it holds
    // neither them nor the engine, so it goes away with the last loop.
    struct Run
    {
        Run() { ++liveRuns; }
        ~Run() { --liveRuns; }
        Run(const Run &) = delete;
        Run &operator=(const Run &) = delete;

        LiveSummaryEventStream events;
        CancellationSource cancellation;
        QUuid meetingID;
        quint64 refreshesBegun = 0;
        // Highest refresh number whose result, summary or failure, went out; numbers begin at 1,
        // so 0 means none yet.
        quint64 newestSent = 0;
    };
    std::shared_ptr<Run> run;
    // The current run's two loops, for stop() to await. A replaced or
    // abandoned run lets go of them: they end on its cancellation and free
    // themselves and the run.
    std::optional<QCoro::Task<void>> producer;
    std::optional<QCoro::Task<void>> ingestor;

    static inline std::atomic<int> liveRuns{0};

    std::deque<LiveSummarySegment> window;
    // 0 means no segment yet, which keeps the first segment of a run from counting as a pause.
    double lastSegmentEndSeconds = 0;
    std::optional<QElapsedTimer> sinceLastPauseRefresh;
};

namespace {

using State = RealLiveSummaryEngine::State;
using Run = State::Run;

SummaryInput windowInput(const State &state, const QUuid &meetingID)
{
    SummaryInput input;
    input.transcriptID = meetingID;
    input.language = QStringLiteral("en");
    input.speakerNames = {QStringLiteral("Live")};
    for (const LiveSummarySegment &segment : state.window)
        input.segments.append(SegmentInput{segment.startSeconds, segment.endSeconds, segment.text, std::nullopt});
    return input;
}

QCoro::Task<void> refresh(std::weak_ptr<State> weak, std::shared_ptr<Run> run, LiveSummaryCadence cadence)
{
    const auto state = weak.lock();
    // The null check is needed on its own: on an idle engine refreshNow() passes a null run, which
    // would equal the state's null run.
    if (!state || !run || state->run != run || state->window.empty())
        co_return;
    const quint64 number = ++run->refreshesBegun;
    // A copy made before the wait: segments that arrive while the provider works are left for a
    // later refresh.
    const SummaryInput input = windowInput(*state, run->meetingID);
    const std::shared_ptr<SummaryProvider> provider = state->provider;
    const CancellationToken token = run->cancellation.token();

    std::optional<QString> summary;
    QString failure;
    try {
        auto asking = provider->summarize(input, LiveSummaryPrompts::instructions(), token);
        SummaryResult result = co_await std::move(asking);
        summary = result.summary;
    } catch (const CancelledError &) {
        co_return; // the run ended under it: nothing to report
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
        if (const auto *corvane = dynamic_cast<const CorvaneError *>(&error))
            failure = corvane->message();
    }
    // A provider may still return a result, or fail with another error, after the cancel; without
    // this check an ended run would send it.
    if (token.isCancelled())
        co_return;
    // If refresh 3 (timer) is still waiting when refresh 4 (pause) has sent its result, newestSent
    // is 4 and the late 3 is dropped. A failed refresh 4 has the same effect, as failures raise
    // newestSent too.
    if (number < run->newestSent) {
        state->logger.debug(u"Dropped live summary refresh %1: refresh %2 already sent", number, run->newestSent);
        co_return;
    }
    run->newestSent = number;
    if (summary) {
        run->events.send(LiveSummaryEvent::Updated{*summary, cadence});
    } else {
        state->logger.error(u"Live summary refresh failed: %1", pub(failure));
        run->events.send(LiveSummaryEvent::Failed{failure});
    }
}

QCoro::Task<void> ingest(std::weak_ptr<State> weak, std::shared_ptr<Run> run, LiveSummarySegment segment)
{
    auto state = weak.lock();
    if (!state || state->run != run)
        co_return;
    state->window.push_back(segment);
    while (int(state->window.size()) > state->settings.windowSegmentCount)
        state->window.pop_front();
    // With a threshold of 2.0, a segment ending at 10.0 s followed by one starting at 12.5 s is a
    // pause. Overlapping segments give a negative gap and are not.
    const bool paused = state->lastSegmentEndSeconds > 0
        && segment.startSeconds - state->lastSegmentEndSeconds >= state->settings.pauseThresholdSeconds;
    // Set before the early returns below, so a pause skipped by the debounce is not seen again at
    // the next segment.
    state->lastSegmentEndSeconds = segment.endSeconds;
    if (!paused)
        co_return;
    const auto debounce = state->settings.pauseDebounce;
    if (state->sinceLastPauseRefresh && std::chrono::milliseconds(state->sinceLastPauseRefresh->elapsed()) < debounce)
        co_return;
    state.reset(); // weakly held while the provider works
    auto refreshing = refresh(weak, run, LiveSummaryCadence::pauseDetected);
    // readSegments() waits for this, so further segments stay in their stream until the pause
    // refresh ends and two pause refreshes of one run never overlap.
    co_await std::move(refreshing);
    // A start() during the wait has reset the debounce clock for its own run, and the old run must
    // not set it again.
    if (const auto again = weak.lock(); again && again->run == run) {
        again->sinceLastPauseRefresh.emplace();
        again->sinceLastPauseRefresh->start();
    }
}

QCoro::Task<void> produce(std::weak_ptr<State> weak, std::shared_ptr<Run> run, std::chrono::milliseconds cadence)
{
    const CancellationToken token = run->cancellation.token();
    while (!token.isCancelled()) {
        try {
            auto sleeping = cancellableSleep(cadence, token);
            co_await std::move(sleeping);
        } catch (const CancelledError &) {
            co_return;
        }
        if (weak.expired())
            co_return;
        // Waited for, so timer refreshes do not overlap: with a 30 s cadence and an answer that
        // takes 4 s, they begin 30 s and 64 s after the start.
        auto refreshing = refresh(weak, run, LiveSummaryCadence::timerFloor);
        co_await std::move(refreshing);
    }
}

QCoro::Task<void> readSegments(std::weak_ptr<State> weak, std::shared_ptr<Run> run, LiveSummarySegmentStream segments)
{
    const CancellationToken token = run->cancellation.token();
    while (true) {
        std::optional<LiveSummarySegment> segment;
        try {
            auto pulling = segments.next(token);
            segment = co_await std::move(pulling);
        } catch (const CancelledError &) {
            co_return;
        }
        // The end of the segment stream ends only this loop; the timer goes on refreshing the last
        // window until the run is stopped or replaced.
        if (!segment || token.isCancelled())
            co_return;
        auto taking = ingest(weak, run, *segment);
        co_await std::move(taking);
    }
}

} // namespace

RealLiveSummaryEngine::RealLiveSummaryEngine(std::shared_ptr<SummaryProvider> provider, Settings settings)
    : m_state(std::make_shared<State>())
{
    m_state->provider = std::move(provider);
    m_state->settings = settings;
}

namespace {

// Ends the state's current run without Stopped; its loops finish on their own.
void abandonRun(State &state)
{
    // Cleared before the cancel, so that any code which resumes during it already finds this run
    // no longer current.
    if (const auto run = std::exchange(state.run, nullptr)) {
        run->cancellation.cancel();
        run->events.finish();
    }
    state.producer.reset();
    state.ingestor.reset();
}

} // namespace

RealLiveSummaryEngine::~RealLiveSummaryEngine()
{
    abandonRun(*m_state);
}

int RealLiveSummaryEngine::liveRunCount()
{
    return State::liveRuns.load();
}

const std::shared_ptr<SummaryProvider> &RealLiveSummaryEngine::provider() const
{
    return m_state->provider;
}

LiveSummaryEventStream RealLiveSummaryEngine::start(LiveSummarySegmentStream segments, QUuid meetingID)
{
    abandonRun(*m_state);
    auto run = std::make_shared<Run>();
    run->meetingID = meetingID;
    // The run, the empty window and the Started event must be in place before the loops are
    // created: a QCoro task runs at once up to its first wait, and ingest() ignores segments of a
    // run that is not current.
    m_state->run = run;
    m_state->window.clear();
    m_state->lastSegmentEndSeconds = 0;
    m_state->sinceLastPauseRefresh.reset();

    run->events.send(LiveSummaryEvent::Started{});
    const std::weak_ptr<State> weak = m_state;
    m_state->producer.emplace(produce(weak, run, m_state->settings.cadenceFloor));
    m_state->ingestor.emplace(readSegments(weak, run, std::move(segments)));
    return run->events;
}

QCoro::Task<void> RealLiveSummaryEngine::stop()
{
    // Held for the whole stop: the engine may go away while it waits.
    const std::shared_ptr<State> state = m_state;
    const std::shared_ptr<Run> run = state->run;
    if (!run)
        co_return;
    run->cancellation.cancel();
    // Moved out of the state before waiting, so that a start() in the meantime can store its own
    // loops without letting go of these.
    std::optional<QCoro::Task<void>> producer = std::exchange(state->producer, std::nullopt);
    std::optional<QCoro::Task<void>> ingestor = std::exchange(state->ingestor, std::nullopt);
    if (producer) {
        auto producing = std::move(*producer);
        co_await std::move(producing);
    }
    if (ingestor) {
        auto ingesting = std::move(*ingestor);
        co_await std::move(ingesting);
    }
    // Both loops are over and the token is cancelled, so no refresh, not even one from
    // refreshNow(), can send an event after Stopped.
    run->events.send(LiveSummaryEvent::Stopped{});
    run->events.finish();
    // A start() during the wait has put its own run and window here, which must stay.
    if (state->run == run) {
        state->run.reset();
        state->window.clear();
    }
}

void RealLiveSummaryEngine::refreshNow()
{
    // The returned task is dropped and the refresh finishes by itself. stop() does not wait for
    // it; the cancelled token keeps it silent.
    refresh(m_state, m_state->run, LiveSummaryCadence::explicit_);
}

} // namespace Corvane
