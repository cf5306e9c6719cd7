#pragma once

#include "Platform/Store/Schema.h"

namespace Corvane {

// Schema 2.0.0: 1.0.0 plus takes, markers and notes. Both versions
// name the same record classes; they differ only in their lists.
class CorvaneSchemaV2
{
public:
    static const SchemaVersion &versionIdentifier();
    static const std::vector<const EntityDescriptor *> &models();
    static const Schema &schema();
};

} // namespace Corvane
