/*
 * Serves one-shot requests from the static answers of FakeSummaryProvider and streams from the
 * chunks given at construction, so the two routes return unrelated texts. The stream is filled and
 * finished inside streamSummary(), with no coroutine behind it.
 */
#include "Integrations/LanguageModels/Demo/FakeStreamingSummaryProvider.h"

#include "Integrations/LanguageModels/Demo/FakeSummaryProvider.h"

namespace Corvane {

FakeStreamingSummaryProvider::FakeStreamingSummaryProvider(QStringList chunks, QStringList highlights,
                                                           std::optional<SummaryError> injectedFailure)
    : m_chunks(std::move(chunks))
    , m_highlights(std::move(highlights))
    , m_injectedFailure(std::move(injectedFailure))
{
}

QCoro::Task<bool> FakeStreamingSummaryProvider::isAvailable()
{
    co_return true;
}

// The token is ignored: there is no wait to interrupt, so even a cancelled request gets its
// answer.
QCoro::Task<SummaryResult> FakeStreamingSummaryProvider::summarize(SummaryInput input,
                                                                   std::optional<QString> promptTemplate,
                                                                   CancellationToken)
{
    co_return FakeSummaryProvider::cannedSummary(input, promptTemplate);
}

QCoro::Task<QList<ActionItem>> FakeStreamingSummaryProvider::extractActionItems(SummaryInput input, CancellationToken)
{
    co_return FakeSummaryProvider::cannedActionItems(input);
}

QCoro::Task<QList<Decision>> FakeStreamingSummaryProvider::extractDecisions(SummaryInput input, CancellationToken)
{
    co_return FakeSummaryProvider::cannedDecisions(input);
}

SummaryEventStream FakeStreamingSummaryProvider::streamSummary(SummaryInput, std::optional<QString>)
{
    // No waits: everything is buffered before the reader looks.
    SummaryEventStream events;
    events.send(SummaryEvent::Started{});
    // Chunks "a" and "b" give two deltas and then Completed with "ab"; without chunks, Started is
    // followed directly by the closing event.
    for (const QString &chunk : m_chunks)
        events.send(SummaryEvent::Delta{chunk});
    // An injected failure comes after all the deltas, so a reader has partial text in hand when
    // Failed arrives.
    if (m_injectedFailure)
        events.send(SummaryEvent::Failed{*m_injectedFailure});
    else
        events.send(SummaryEvent::Completed{SummaryResult{m_chunks.join(QString()), m_highlights}});
    events.finish();
    return events;
}

} // namespace Corvane
