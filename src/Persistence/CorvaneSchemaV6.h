#pragma once

#include "Platform/Store/Schema.h"

namespace Corvane {

// Schema 6.0.0: 5.0.0 with at most one auto-record rule per
// application id and per calendar id (empty ids aside). Opening an older
// store merges the duplicates an older version let in: the rule stored first,
// the one every look-up already resolved to, stays; the others go.
class CorvaneSchemaV6
{
public:
    static const SchemaVersion &versionIdentifier();
    static const std::vector<const EntityDescriptor *> &models();
    static const Schema &schema();
};

} // namespace Corvane
