#pragma once

// The texts a summary request on the on-device model is made of: the
// instructions for a summary (with the guidance of a chosen prompt template
// added under "Additional guidance:"), for action items and for decisions,
// and the transcript prompt that presents a SummaryInput to the model. They
// are constants of the system: never translated, never configurable.

#include "Integrations/LanguageModels/Contracts/SummaryInput.h"

#include <QString>

#include <optional>

namespace Corvane::SummaryPrompts {

QString summaryInstructions();
// The summary instructions alone when the template is absent or blank (white
// space and line breaks only); otherwise they are followed by a blank line,
// the line "Additional guidance:" and the template exactly as given.
QString summaryInstructions(const std::optional<QString> &promptTemplate);
QString actionItemsInstructions();
QString decisionsInstructions();

// The transcript prompt with the header "Summarize the following transcript.".
QString summaryPrompt(const SummaryInput &input);
// ... with "Extract every action item from the following transcript.".
QString actionItemsPrompt(const SummaryInput &input);
// ... with "Extract every decision from the following transcript.".
QString decisionsPrompt(const SummaryInput &input);

// Lines joined by single line feeds, none after the last: the header, an
// empty line, "Language: <language>", "Participants: a, b" (only with
// speaker names), an empty line, "Transcript:", then one line per segment,
// "<speaker>: <text>" ("Speaker" when the segment names none). Nothing is
// trimmed, escaped or shortened; times are not written.
QString transcriptPrompt(const SummaryInput &input, const QString &header);

} // namespace Corvane::SummaryPrompts
