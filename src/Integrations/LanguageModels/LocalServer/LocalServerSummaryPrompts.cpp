/*
 * Builds the request for one structured reply from two texts, the instructions and the transcript
 * prompt. body() passes the same shape to instructions() and userMessage(), so the task, the JSON
 * form asked for and the user message belong together, and OllamaShape wraps them with the model
 * name. Everything is computed from the arguments; no state is kept.
 */
#include "Integrations/LanguageModels/LocalServer/LocalServerSummaryPrompts.h"

#include "Integrations/LanguageModels/Prompts/SummaryPrompts.h"
#include "Integrations/LanguageModels/Wire/OllamaShape.h"

namespace Corvane::LocalServerSummaryPrompts {

namespace {

// The reply as the artefact readers take it.
QString replyForm(StructuredShape shape)
{
    switch (shape) {
    case StructuredShape::summary:
        return QStringLiteral(
            "Answer with a JSON object with two fields: `summary`, the Markdown summary of the transcript in two to "
            "five short paragraphs, and `highlights`, an array of at most five short bullet strings.");
    case StructuredShape::actionItems:
        return QStringLiteral(
            "Answer with a JSON object with one field, `items`: an array of objects, each with `text` (the task, in "
            "imperative form), `assigneeName` and `dueDate` (\"YYYY-MM-DD\"), empty strings where not stated.");
    case StructuredShape::decisions:
        break;
    }
    // Decisions leave the switch by `break` and return here, so the function ends in a return on
    // every path. The field names in these texts are what the model is told to write, so they have
    // to stay in step with the code that reads the replies.
    return QStringLiteral("Answer with a JSON object with one field, `items`: an array of objects, each with `text` "
                          "(what was decided) and `madeBy`, an empty string where not attributable.");
}

} // namespace

QString instructions(StructuredShape shape, const QString &promptTemplate)
{
    QString base;
    switch (shape) {
    case StructuredShape::summary:
        // Only the summary takes `promptTemplate`; the other two shapes ignore it.
        base = SummaryPrompts::summaryInstructions(promptTemplate);
        break;
    case StructuredShape::actionItems:
        base = SummaryPrompts::actionItemsInstructions();
        break;
    case StructuredShape::decisions:
        base = SummaryPrompts::decisionsInstructions();
        break;
    }
    // The reply form goes last, after a blank line, so it also follows whatever guidance the
    // template added to the summary instructions.
    return base + QStringLiteral("\n\n") + replyForm(shape);
}

QString userMessage(StructuredShape shape, const SummaryInput &input)
{
    switch (shape) {
    case StructuredShape::summary:
        return SummaryPrompts::summaryPrompt(input);
    case StructuredShape::actionItems:
        return SummaryPrompts::actionItemsPrompt(input);
    case StructuredShape::decisions:
        break;
    }
    return SummaryPrompts::decisionsPrompt(input);
}

QByteArray body(const SummaryInput &input, const QString &promptTemplate, StructuredShape shape,
                const QString &model)
{
    return OllamaShape::buildArtifactBody(instructions(shape, promptTemplate), userMessage(shape, input), model);
}

} // namespace Corvane::LocalServerSummaryPrompts
