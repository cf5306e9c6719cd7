#pragma once

// Reads the artefact object a vendor returned (a tool input, or the JSON
// object carried in a reply's text) into the result records, by the rules
// every vendor shares: "summary" must be a string and "highlights" is taken
// whole when it is an array of strings (else empty); "items" must be an array
// of objects, an entry without a string "text" is skipped (an empty text still
// counts), names are kept only when non-empty strings, and a due date only
// when it is a valid "yyyy-MM-dd" (midnight UTC). Every item gets a fresh
// identifier. Failures are SummaryError::providerFailed with
// "<prefix>missing summary field" or "<prefix>missing items field".

#include "Integrations/LanguageModels/Contracts/SummaryResult.h"
#include "Models/ActionItem.h"
#include "Models/Decision.h"
#include "Platform/ValueCoding.h"

#include <QList>
#include <QString>

namespace Corvane::ArtifactReader {

SummaryResult summary(const Json &artefact, const QString &prefix);
QList<ActionItem> actionItems(const Json &artefact, const QString &prefix);
QList<Decision> decisions(const Json &artefact, const QString &prefix);

} // namespace Corvane::ArtifactReader
