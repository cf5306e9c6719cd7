#pragma once

// The system prompts every vendor shape sends, the rule that joins the user's
// own instructions to a summary prompt, and the transcript rendering that is
// the user message of every artefact and streamed-summary request.
//
// Three families: a forced tool call (the tool's input is the artefact), a
// JSON reply (the model answers with the artefact as a JSON object), and
// streamed Markdown text for a summary followed while it is written. Only the
// summary prompts take the user's instructions.

#include "Integrations/LanguageModels/Contracts/StructuredShape.h"
#include "Integrations/LanguageModels/Contracts/SummaryInput.h"

#include <QString>

namespace Corvane::ArtifactPrompts {

QString toolCallSummary();
QString toolCallActionItems();
QString toolCallDecisions();
QString jsonReplySummary();
QString jsonReplyActionItems();
QString jsonReplyDecisions();
QString streamedTextSummary();

// The base prompt alone when the template is empty (no characters at all);
// otherwise the base, "\n\nAdditional instructions from the user:\n" and the
// template unchanged.
QString joinInstructions(const QString &basePrompt, const QString &promptTemplate);

// The tool-call prompt of a shape; the summary's with the template joined.
QString toolCallPrompt(StructuredShape shape, const QString &promptTemplate);
// The JSON-reply prompt of a shape; the summary's with the template joined.
QString jsonReplyPrompt(StructuredShape shape, const QString &promptTemplate);

// "Conversation transcript (language: <code>):\n\n", then
// "Participants: a, b\n\n" when there are speaker names, then one line per
// segment ("<speaker>: <text>\n", or "<text>\n" without a non-empty speaker).
QString renderTranscript(const SummaryInput &input);

} // namespace Corvane::ArtifactPrompts
