#pragma once

#include "Platform/Store/Schema.h"

namespace Corvane {

// Schema 1.0.0: the seventeen record classes of the first release.
class CorvaneSchemaV1
{
public:
    static const SchemaVersion &versionIdentifier();
    static const std::vector<const EntityDescriptor *> &models();
    static const Schema &schema();
};

} // namespace Corvane
