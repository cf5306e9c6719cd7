#pragma once

#include "Platform/Store/Schema.h"

namespace Corvane {

// Schema 8.0.0 (current): 7.0.0 plus indexes of the transcripts and of the
// recordings by their creation date, so the newest few (Home's recent cards,
// the status icon's menu) are read from their end instead of sorting the
// whole table, and of the translated copies by their source. A 7.0.0 store
// gains them over the rows it has.
class CorvaneSchemaV8
{
public:
    static const SchemaVersion &versionIdentifier();
    static const std::vector<const EntityDescriptor *> &models();
    static const Schema &schema();
};

} // namespace Corvane
