#include "Integrations/LanguageModels/LiveSummary/RealLiveSummaryEngine.h"

#include "Integrations/LanguageModels/Contracts/SummaryProvider.h"
#include "Integrations/LanguageModels/Prompts/LiveSummaryPrompts.h"
#include "Platform/CancellableSleep.h"
#include "Platform/Logging/Logger.h"

#include <QElapsedTimer>

#include <deque>
#include <optional>

namespace Corvane {

struct RealLiveSummaryEngine::State
{
    std::shared_ptr<SummaryProvider> provider;
    Settings settings;
    Logger logger = Logger::make(QStringLiteral("RealLiveSummaryEngine"));

    // The current run; absent when idle.
    struct Run
    {
        LiveSummaryEventStream events;
        CancellationSource cancellation;
        QUuid meetingID;
        std::optional<QCoro::Task<void>> producer;
        std::optional<QCoro::Task<void>> ingestor;
        quint64 refreshesBegun = 0;
        quint64 newestSent = 0;
    };
    std::shared_ptr<Run> run;

    std::deque<LiveSummarySegment> window;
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
    if (!state || !run || state->run != run || state->window.empty())
        co_return;
    const quint64 number = ++run->refreshesBegun;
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
    if (token.isCancelled())
        co_return;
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
    const bool paused = state->lastSegmentEndSeconds > 0
        && segment.startSeconds - state->lastSegmentEndSeconds >= state->settings.pauseThresholdSeconds;
    state->lastSegmentEndSeconds = segment.endSeconds;
    if (!paused)
        co_return;
    const auto debounce = state->settings.pauseDebounce;
    if (state->sinceLastPauseRefresh && std::chrono::milliseconds(state->sinceLastPauseRefresh->elapsed()) < debounce)
        co_return;
    state.reset(); // weakly held while the provider works
    auto refreshing = refresh(weak, run, LiveSummaryCadence::pauseDetected);
    co_await std::move(refreshing);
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

RealLiveSummaryEngine::~RealLiveSummaryEngine()
{
    if (const auto run = std::exchange(m_state->run, nullptr)) {
        run->cancellation.cancel();
        run->events.finish();
    }
}

const std::shared_ptr<SummaryProvider> &RealLiveSummaryEngine::provider() const
{
    return m_state->provider;
}

LiveSummaryEventStream RealLiveSummaryEngine::start(LiveSummarySegmentStream segments, QUuid meetingID)
{
    if (const auto previous = std::exchange(m_state->run, nullptr)) {
        previous->cancellation.cancel();
        previous->events.finish();
    }
    auto run = std::make_shared<Run>();
    run->meetingID = meetingID;
    m_state->run = run;
    m_state->window.clear();
    m_state->lastSegmentEndSeconds = 0;
    m_state->sinceLastPauseRefresh.reset();

    run->events.send(LiveSummaryEvent::Started{});
    const std::weak_ptr<State> weak = m_state;
    run->producer.emplace(produce(weak, run, m_state->settings.cadenceFloor));
    run->ingestor.emplace(readSegments(weak, run, std::move(segments)));
    return run->events;
}

QCoro::Task<void> RealLiveSummaryEngine::stop()
{
    const std::shared_ptr<Run> run = m_state->run;
    if (!run)
        co_return;
    run->cancellation.cancel();
    if (run->producer) {
        auto producing = std::move(*run->producer);
        co_await std::move(producing);
    }
    if (run->ingestor) {
        auto ingesting = std::move(*run->ingestor);
        co_await std::move(ingesting);
    }
    run->events.send(LiveSummaryEvent::Stopped{});
    run->events.finish();
    if (m_state->run == run) {
        m_state->run.reset();
        m_state->window.clear();
    }
}

void RealLiveSummaryEngine::refreshNow()
{
    refresh(m_state, m_state->run, LiveSummaryCadence::explicit_);
}

} // namespace Corvane
