/*
 * Builds the instruction and message texts of a request as plain strings, with no state and no
 * I/O. Each fixed prompt has its own function. toolCallPrompt and jsonReplyPrompt choose among
 * them by StructuredShape and send only the summary text through joinInstructions, while
 * streamedTextSummary stands outside both selectors. renderTranscript does not depend on that
 * choice: it writes the conversation the prompts talk about.
 */
#include "Integrations/LanguageModels/Prompts/ArtifactPrompts.h"

namespace Corvane::ArtifactPrompts {

QString toolCallSummary()
{
    return QStringLiteral(
        "You are a concise meeting summarizer. Produce a Markdown summary plus up to five short bullet highlights.");
}

QString toolCallActionItems()
{
    return QStringLiteral("Extract concrete action items from the transcript. Each action item should be "
                          "imperative-form. Include an assignee name only when one is mentioned explicitly. Include a "
                          "due date only when one is mentioned explicitly (ISO-8601 date format yyyy-MM-dd).");
}

QString toolCallDecisions()
{
    return QStringLiteral(
        "Extract explicit decisions from the transcript. Each decision should describe what was agreed. Include a "
        "'made by' attribution only when a person or group is explicitly mentioned as the decision-maker.");
}

QString jsonReplySummary()
{
    return QStringLiteral("You are a concise meeting summarizer. Produce a JSON object with two fields: `summary` (a "
                          "Markdown string) and `highlights` (an array of up to 5 short bullet strings).");
}

QString jsonReplyActionItems()
{
    // The field names spelled out here match the properties of CloudArtifactSchemas::actionItems,
    // and null stands for an unknown value in both. A field renamed in one has to be renamed in
    // the other.
    return QStringLiteral(
        "Extract action items from the transcript. Return a JSON object with a single field `items` — an array of "
        "objects each containing `text` (imperative-form string), `assigneeName` (string or null), `dueDate` (ISO-8601 "
        "yyyy-MM-dd string or null). Use null when the conversation does not specify the field.");
}

QString jsonReplyDecisions()
{
    return QStringLiteral(
        "Extract explicit decisions from the transcript. Return a JSON object with a single field `items` — an array "
        "of objects each containing `text` (string describing the decision) and `madeBy` (string or null). Use null "
        "when the conversation does not specify who made the decision.");
}

QString streamedTextSummary()
{
    return QStringLiteral("You are a concise meeting summarizer. Produce a Markdown summary suitable for direct "
                          "display — short paragraphs and bullet lists only.");
}

QString joinInstructions(const QString &basePrompt, const QString &promptTemplate)
{
    // Nothing is trimmed, so a template of one blank is still joined;
    // SummaryPrompts::summaryInstructions treats the same template as absent.
    if (promptTemplate.isEmpty())
        return basePrompt;
    return basePrompt + QStringLiteral("\n\nAdditional instructions from the user:\n") + promptTemplate;
}

QString toolCallPrompt(StructuredShape shape, const QString &promptTemplate)
{
    switch (shape) {
    case StructuredShape::summary:
        return joinInstructions(toolCallSummary(), promptTemplate);
    case StructuredShape::actionItems:
        return toolCallActionItems();
    // Leaves the switch for the shared return below, which also gives a value for a shape outside
    // the listed ones.
    case StructuredShape::decisions:
        break;
    }
    return toolCallDecisions();
}

QString jsonReplyPrompt(StructuredShape shape, const QString &promptTemplate)
{
    switch (shape) {
    case StructuredShape::summary:
        return joinInstructions(jsonReplySummary(), promptTemplate);
    case StructuredShape::actionItems:
        return jsonReplyActionItems();
    case StructuredShape::decisions:
        break;
    }
    return jsonReplyDecisions();
}

QString renderTranscript(const SummaryInput &input)
{
    QString text = QStringLiteral("Conversation transcript (language: ") + input.language + QStringLiteral("):\n\n");
    if (!input.speakerNames.isEmpty())
        text += QStringLiteral("Participants: ") + input.speakerNames.join(QStringLiteral(", "))
            + QStringLiteral("\n\n");
    for (const SegmentInput &segment : input.segments) {
        // The name is tested for presence before it is read, because dereferencing an empty
        // optional is undefined.
        if (segment.speakerName && !segment.speakerName->isEmpty())
            text += *segment.speakerName + QStringLiteral(": ");
        // The line feed follows each segment, the last one included. Language "en", no speaker
        // names and one unnamed segment "Hi" give "Conversation transcript (language:
        // en):\n\nHi\n".
        text += segment.text + QLatin1Char('\n');
    }
    return text;
}

} // namespace Corvane::ArtifactPrompts
