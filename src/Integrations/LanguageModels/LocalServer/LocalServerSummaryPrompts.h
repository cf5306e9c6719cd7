#pragma once

// What the on-device summary provider (the language model served on this
// machine) is asked: the system's own summary, action-item and decision
// instructions (SummaryPrompts, a chosen prompt's guidance added under
// "Additional guidance:") with the transcript prompt as the user message,
// then the JSON object the replies are read as, since the server answers in
// its JSON output mode.

#include "Integrations/LanguageModels/Contracts/StructuredShape.h"
#include "Integrations/LanguageModels/Contracts/SummaryInput.h"

#include <QByteArray>
#include <QString>

namespace Corvane::LocalServerSummaryPrompts {

// The instructions for one shape, ending with the reply's JSON form.
QString instructions(StructuredShape shape, const QString &promptTemplate);
// The transcript prompt for one shape.
QString userMessage(StructuredShape shape, const SummaryInput &input);
// The whole request body for `model`.
QByteArray body(const SummaryInput &input, const QString &promptTemplate, StructuredShape shape,
                const QString &model);

} // namespace Corvane::LocalServerSummaryPrompts
