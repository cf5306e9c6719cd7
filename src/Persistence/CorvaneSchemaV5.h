#pragma once

#include "Platform/Store/Schema.h"

namespace Corvane {

// Schema 5.0.0: 4.0.0 plus "SegmentRewrite", the segment texts a
// run of the find-and-replace rules over the library changed (before and
// after), so that the run can be undone. A 4.0.0 store gains the empty table.
class CorvaneSchemaV5
{
public:
    static const SchemaVersion &versionIdentifier();
    static const std::vector<const EntityDescriptor *> &models();
    static const Schema &schema();
};

} // namespace Corvane
