/*
 * Composes the two halves of a request: the instruction texts and the prompt that carries the
 * transcript. summaryPrompt, actionItemsPrompt and decisionsPrompt differ only in their header
 * line and all go through transcriptPrompt, so a change of layout there reaches all three. Results
 * depend on the arguments alone; no state is kept.
 */
#include "Integrations/LanguageModels/Prompts/SummaryPrompts.h"

#include <QStringList>

namespace Corvane::SummaryPrompts {

QString summaryInstructions()
{
    return QStringLiteral(
        "You are an expert summarizer of conversation transcripts. Produce a concise Markdown summary that captures "
        "the main themes, decisions, and outcomes \u2014 two to five short paragraphs. Separately produce up to five "
        "bullet-point highlights \u2014 the most important takeaways, each a short present-tense fragment.\n"
        "\n"
        "Do not invent details. If the conversation is short or off-topic, keep the summary short. If participants "
        "are unknown, write generically about \"the speaker\" or \"the participants.\"");
}

QString summaryInstructions(const std::optional<QString> &promptTemplate)
{
    // Only the test for blankness trims; the template goes in as it came.
    if (!promptTemplate || promptTemplate->trimmed().isEmpty())
        return summaryInstructions();
    // Reads the optional only after the test above has shown that it holds a value.
    return summaryInstructions() + QStringLiteral("\n\nAdditional guidance:\n") + *promptTemplate;
}

QString actionItemsInstructions()
{
    // An unknown name or date is asked for as an empty string here, while
    // ArtifactPrompts::jsonReplyActionItems asks for null. Code that reads the answers has to keep
    // the two conventions apart.
    return QStringLiteral(
        "You extract action items from conversation transcripts. An action item is a task, follow-up, commitment, "
        "or assignment that someone agreed to do. For each, capture:\n"
        "\n"
        "  1. The task itself, in imperative form (e.g. \"Send the proposal\").\n"
        "  2. The responsible person's name, only if explicitly mentioned.      Use an empty string when no "
        "assignee was named.\n"
        "  3. The due date, only if explicitly mentioned, in ISO 8601      \"YYYY-MM-DD\" format. Use an empty "
        "string when no deadline      was stated.\n"
        "\n"
        "Return an empty list if no action items were discussed. Do not invent assignments or deadlines.");
}

QString decisionsInstructions()
{
    return QStringLiteral(
        "You extract decisions from conversation transcripts. A decision is something that was explicitly agreed "
        "upon or resolved during the conversation. For each, capture:\n"
        "\n"
        "  1. What was decided.\n"
        "  2. Who or what group made the decision, only if explicitly      attributable. Use an empty string "
        "otherwise.\n"
        "\n"
        "Return an empty list if nothing was decided. Do not list general topics or open questions as decisions.");
}

QString summaryPrompt(const SummaryInput &input)
{
    return transcriptPrompt(input, QStringLiteral("Summarize the following transcript."));
}

QString actionItemsPrompt(const SummaryInput &input)
{
    return transcriptPrompt(input, QStringLiteral("Extract every action item from the following transcript."));
}

QString decisionsPrompt(const SummaryInput &input)
{
    return transcriptPrompt(input, QStringLiteral("Extract every decision from the following transcript."));
}

QString transcriptPrompt(const SummaryInput &input, const QString &header)
{
    // The empty entry turns into a blank line when the list is joined. Header "H", language "en"
    // and one unnamed segment "Hi" give "H\n\nLanguage: en\n\nTranscript:\nSpeaker: Hi".
    QStringList lines{header, QString(), QStringLiteral("Language: ") + input.language};
    if (!input.speakerNames.isEmpty())
        lines.append(QStringLiteral("Participants: ") + input.speakerNames.join(QStringLiteral(", ")));
    lines.append(QString());
    lines.append(QStringLiteral("Transcript:"));
    for (const SegmentInput &segment : input.segments) {
        const QString speaker = segment.speakerName && !segment.speakerName->isEmpty() ? *segment.speakerName
                                                                                       : QStringLiteral("Speaker");
        lines.append(speaker + QStringLiteral(": ") + segment.text);
    }
    // Joining puts line feeds only between entries, so without segments the prompt ends at
    // "Transcript:". A line feed inside a segment's text is kept, and that segment then spans
    // several lines.
    return lines.join(QLatin1Char('\n'));
}

} // namespace Corvane::SummaryPrompts
