#pragma once

// The three JSON Schemas of the artefacts every vendor shape asks for: a
// summary with at most five highlights, and lists of action items and of
// decisions. The texts are kept exactly as written (two-space indent, line
// feeds, no final line feed); requests carry them decoded, as JSON objects,
// never as strings.

#include "Platform/ValueCoding.h"

#include <QByteArrayView>

#include <optional>

namespace Corvane::CloudArtifactSchemas {

extern const char *const summary;
extern const char *const actionItems;
extern const char *const decisions;

// The parsed schema (an object), or nothing when the text does not parse.
std::optional<Json> decode(QByteArrayView schemaText);

} // namespace Corvane::CloudArtifactSchemas
