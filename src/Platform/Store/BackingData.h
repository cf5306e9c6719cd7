#pragma once

#include "Platform/Store/EntityDescriptor.h"
#include "Platform/Store/StoreValue.h"

#include <vector>

namespace Corvane {

// The values of one record, one per stored property in declaration order.
// The record object keeps no copy of its own: every accessor reads and
// writes here.
class BackingData
{
public:
    // Fresh backing data: every declared default, evaluated anew; absent for
    // properties without one; empty relationships.
    static BackingData withDefaults(const EntityDescriptor &entity);
    // Backing data whose values the store fills in (every value absent).
    static BackingData empty(const EntityDescriptor &entity);

    const EntityDescriptor &entity() const { return *m_entity; }
    const StoreValue &value(int index) const { return m_values[size_t(index)]; }
    StoreValue &value(int index) { return m_values[size_t(index)]; }
    int count() const { return int(m_values.size()); }

private:
    explicit BackingData(const EntityDescriptor &entity);
    const EntityDescriptor *m_entity;
    std::vector<StoreValue> m_values;
};

} // namespace Corvane
