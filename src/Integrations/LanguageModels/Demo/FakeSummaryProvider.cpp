/*
 * Derives the demo answers in static functions of the input and wraps each in a coroutine that
 * first sleeps for the simulated delay. The static functions hold no state, which lets
 * FakeStreamingSummaryProvider reuse them without the wait. Streaming adds no text of its own: it
 * passes this provider to oneShotSummaryStream().
 */
#include "Integrations/LanguageModels/Demo/FakeSummaryProvider.h"

#include "Platform/CancellableSleep.h"

namespace Corvane {

namespace {

// Takes the first entry of speakerNames, which for a stored transcript is the first by name, not
// the first to speak. The check is needed because first() requires a non-empty list.
std::optional<QString> firstSpeaker(const SummaryInput &input)
{
    if (input.speakerNames.isEmpty())
        return std::nullopt;
    return input.speakerNames.first();
}

} // namespace

FakeSummaryProvider::FakeSummaryProvider(std::chrono::milliseconds simulatedDelay)
    : m_simulatedDelay(simulatedDelay)
{
}

QCoro::Task<bool> FakeSummaryProvider::isAvailable()
{
    co_return true;
}

SummaryResult FakeSummaryProvider::cannedSummary(const SummaryInput &input,
                                                 const std::optional<QString> &promptTemplate)
{
    const QString participants = input.speakerNames.isEmpty()
        ? QStringLiteral("Participants: (none recorded).")
        : QStringLiteral("Participants: ") + input.speakerNames.join(u", ") + u'.';
    // A template of blanks counts as none. Its wording has no effect on the answer; its presence
    // just adds one line.
    const bool customTemplate = promptTemplate && !promptTemplate->trimmed().isEmpty();
    QStringList opening;
    // Looks at the first three segments and then drops blank ones, without fetching replacements:
    // the texts "Hi", " ", "Yes", "Bye" give "Hi" and "Yes". The minimum keeps the index in range
    // for shorter input.
    for (qsizetype i = 0; i < std::min<qsizetype>(3, input.segments.size()); ++i) {
        const QString text = input.segments.at(i).text.trimmed();
        if (!text.isEmpty())
            opening.append(text);
    }
    // Without braces, the first eight characters are the identifier's first group: 1a2b3c4d-...
    // becomes 1A2B3C4D.
    const QString id = input.transcriptID.toString(QUuid::WithoutBraces).toUpper().left(8);
    QString summary = QStringLiteral("[Demo] Fake summary for transcript ") + id + QStringLiteral(".\n\n")
        + participants;
    if (customTemplate)
        summary += QStringLiteral("\n\n_Generated against a custom template._");
    summary += QStringLiteral("\n\nOpening lines: ");
    summary += opening.isEmpty() ? QStringLiteral("(no segments yet)") : opening.join(QStringLiteral(" \u00B7 "));
    return SummaryResult{
        summary,
        {QStringLiteral("[Demo] Highlight one \u2014 captured from the opening turns."),
         QStringLiteral("[Demo] Highlight two \u2014 the conversation reached a clear point."),
         QStringLiteral("[Demo] Highlight three \u2014 real summaries come from a configured language model.")},
    };
}

// New identifiers are made on each call, so asking twice for the same input gives the same texts
// under different identifiers. The first item carries the first speaker's name, if there is one;
// the second carries none.
QList<ActionItem> FakeSummaryProvider::cannedActionItems(const SummaryInput &input)
{
    return {
        ActionItem{QUuid::createUuid(), QStringLiteral("[Demo] Review the transcript and confirm action items."),
                   firstSpeaker(input), std::nullopt, false},
        ActionItem{QUuid::createUuid(), QStringLiteral("[Demo] File the summary into the export folder."), std::nullopt,
                   std::nullopt, false},
    };
}

// As with the action items, the text is fixed and the identifier is new on each call; just the
// speaker depends on the input.
QList<Decision> FakeSummaryProvider::cannedDecisions(const SummaryInput &input)
{
    return {Decision{QUuid::createUuid(), QStringLiteral("[Demo] Ship F10's AI summary before F11's meeting capture."),
                     firstSpeaker(input)}};
}

QCoro::Task<SummaryResult> FakeSummaryProvider::summarize(SummaryInput input, std::optional<QString> promptTemplate,
                                                          CancellationToken token)
{
    // Cancelling during the sleep throws out of the await and on to the caller, before an answer
    // is built. The input is a by-value parameter, so it survives the suspension.
    auto sleeping = cancellableSleep(m_simulatedDelay, token);
    co_await std::move(sleeping);
    co_return cannedSummary(input, promptTemplate);
}

QCoro::Task<QList<ActionItem>> FakeSummaryProvider::extractActionItems(SummaryInput input, CancellationToken token)
{
    auto sleeping = cancellableSleep(m_simulatedDelay, token);
    co_await std::move(sleeping);
    co_return cannedActionItems(input);
}

QCoro::Task<QList<Decision>> FakeSummaryProvider::extractDecisions(SummaryInput input, CancellationToken token)
{
    auto sleeping = cancellableSleep(m_simulatedDelay, token);
    co_await std::move(sleeping);
    co_return cannedDecisions(input);
}

SummaryEventStream FakeSummaryProvider::streamSummary(SummaryInput input, std::optional<QString> promptTemplate)
{
    // shared_from_this() throws std::bad_weak_ptr when no shared_ptr owns the provider. The
    // pointer passed on lets the stream keep the provider alive while it works.
    return oneShotSummaryStream(shared_from_this(), std::move(input), std::move(promptTemplate));
}

} // namespace Corvane
