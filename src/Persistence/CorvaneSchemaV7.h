#pragma once

#include "Platform/Store/Schema.h"

namespace Corvane {

// Schema 7.0.0: 6.0.0 plus "IgnoredSegmentMark", which rule hid
// which segment, so that switching a rule off brings back what it hid and
// nothing hidden by hand. A 6.0.0 store gains the empty table; segments a
// rule hid before have no mark and stay hidden.
class CorvaneSchemaV7
{
public:
    static const SchemaVersion &versionIdentifier();
    static const std::vector<const EntityDescriptor *> &models();
    static const Schema &schema();
};

} // namespace Corvane
