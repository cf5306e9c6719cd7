/*
 * Runs at most one current demo summary. start() creates a Run and launches two coroutines on its
 * cancellation token, one feeding the events and one draining the segments. stop(), the next
 * start() and the destructor all detach that Run and cancel it, but only stop() waits for the
 * ticker before it closes the stream.
 */
#include "Integrations/LanguageModels/Demo/FakeLiveSummaryEngine.h"

#include "Platform/CancellableSleep.h"

namespace Corvane {

// The state of one start(). The ticker's task is kept so that stop() can await it; it is optional
// because the ticker needs the channel and token of a Run that already exists.
struct FakeLiveSummaryEngine::Run
{
    LiveSummaryEventStream events;
    CancellationSource cancellation;
    std::optional<QCoro::Task<void>> producer;
};

namespace {

QCoro::Task<void> tick(LiveSummaryEventStream events, CancellationToken token, std::chrono::milliseconds interval,
                       QStringList rotation)
{
    events.send(LiveSummaryEvent::Started{});
    for (qsizetype counter = 0; !token.isCancelled(); ++counter) {
        try {
            auto sleeping = cancellableSleep(interval, token);
            co_await std::move(sleeping);
        } catch (const CancelledError &) {
            // Leaves the channel open: whoever cancelled finishes it, and stop() still has to send
            // Stopped through it.
            co_return;
        }
        // The modulo wraps the rotation: with four texts, ticks 0 to 3 show each once and tick 4
        // shows the first again. The constructor's fallback keeps the list from being empty, which
        // would divide by zero.
        events.send(LiveSummaryEvent::Updated{rotation.at(counter % rotation.size()), LiveSummaryCadence::timerFloor});
    }
}

// Ends when the segment stream runs out or the run is cancelled. Nobody awaits it, so cancellation
// is swallowed here.
QCoro::Task<void> discard(LiveSummarySegmentStream segments, CancellationToken token)
{
    try {
        while (true) {
            auto pulling = segments.next(token);
            if (!(co_await std::move(pulling)))
                co_return;
        }
    } catch (const CancelledError &) {
    }
}

} // namespace

FakeLiveSummaryEngine::FakeLiveSummaryEngine(std::chrono::milliseconds tickInterval,
                                             std::optional<QStringList> cannedRotation)
    : m_tickInterval(tickInterval)
    , m_rotation(cannedRotation && !cannedRotation->isEmpty() ? *cannedRotation : builtInRotation())
{
}

// A destructor cannot await the ticker, so it cancels and closes the stream without Stopped. The
// ticker works on its own copies and needs no member afterwards.
FakeLiveSummaryEngine::~FakeLiveSummaryEngine()
{
    if (m_run) {
        m_run->cancellation.cancel();
        m_run->events.finish();
    }
}

QStringList FakeLiveSummaryEngine::builtInRotation()
{
    return {
        QStringLiteral("- Meeting underway. Two speakers active so far.\n- Topic: planning the next sprint."),
        QStringLiteral("- Two speakers discussing sprint priorities.\n- Open question: should we pull forward the "
                       "API migration?"),
        QStringLiteral("- Decision: API migration moves to next sprint.\n- Action: Tobin to draft the migration plan "
                       "by EOD.\n- Open question: backwards-compat strategy for v1 callers."),
        QStringLiteral("- Sprint scope locked: API migration + the loyalty bug fix.\n- Action: Tobin on migration "
                       "plan, Ilka on the loyalty fix.\n- Decision: skip the v1 deprecation warning for this release."),
    };
}

LiveSummaryEventStream FakeLiveSummaryEngine::start(LiveSummarySegmentStream segments, QUuid)
{
    if (const auto previous = std::exchange(m_run, nullptr)) {
        previous->cancellation.cancel();
        previous->events.finish();
    }
    m_run = std::make_shared<Run>();
    m_run->producer.emplace(tick(m_run->events, m_run->cancellation.token(), m_tickInterval, m_rotation));
    discard(std::move(segments), m_run->cancellation.token());
    return m_run->events;
}

QCoro::Task<void> FakeLiveSummaryEngine::stop()
{
    // Detached before the wait, so a second stop() meanwhile finds nothing to do and a start()
    // meanwhile gets its own Run. The local pointer keeps this one alive across the await.
    const std::shared_ptr<Run> run = std::exchange(m_run, nullptr);
    if (!run)
        co_return;
    run->cancellation.cancel();
    // Waiting for the ticker first guarantees that no Updated follows Stopped.
    if (run->producer) {
        auto producing = std::move(*run->producer);
        co_await std::move(producing);
    }
    run->events.send(LiveSummaryEvent::Stopped{});
    run->events.finish();
}

} // namespace Corvane
