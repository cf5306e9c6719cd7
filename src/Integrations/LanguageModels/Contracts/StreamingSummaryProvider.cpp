/*
 * Runs a one-shot summary in a detached coroutine that reports into a channel, while the caller
 * gets the same channel to read from.
 */
#include "Integrations/LanguageModels/Contracts/StreamingSummaryProvider.h"

#include "Integrations/LanguageModels/Contracts/CancelOnReaderGone.h"

namespace Corvane {

namespace {

// Parameters are taken by value because the coroutine outlives the call that starts it. Its
// `cancellation` pointer keeps the source alive, as the reader-gone callback holds only a weak
// one.
QCoro::Task<void> runOneShot(std::shared_ptr<SummaryProvider> provider, SummaryInput input,
                             std::optional<QString> promptTemplate, SummaryEventStream events,
                             std::shared_ptr<CancellationSource> cancellation)
{
    events.send(SummaryEvent::Started{});
    try {
        auto work = provider->summarize(std::move(input), std::move(promptTemplate), cancellation->token());
        SummaryResult result = co_await std::move(work);
        events.send(SummaryEvent::Completed{std::move(result)});
    } catch (const SummaryError &error) {
        events.send(SummaryEvent::Failed{error});
    } catch (const std::exception &error) {
        events.send(SummaryEvent::Failed{SummaryError::providerFailed(QString::fromUtf8(error.what()))});
    }
    events.finish();
}

} // namespace

SummaryEventStream oneShotSummaryStream(std::shared_ptr<SummaryProvider> provider, SummaryInput input,
                                        std::optional<QString> promptTemplate)
{
    SummaryEventStream events;
    // Set up before the coroutine starts, because that runs at once up to its first suspension.
    auto cancellation = cancelOnReaderGone(events);
    runOneShot(std::move(provider), std::move(input), std::move(promptTemplate), events, cancellation);
    return events;
}

} // namespace Corvane
