#pragma once

#include <QHash>
#include <QString>

#include <functional>

namespace Corvane {

// The store's identity of a record: the store it lives in, its record class
// and its hidden row id. Stable for a stored record, distinct for distinct
// records. A record that is not in a context yet has a temporary identity
// (empty store, negative row id) until it is inserted.
struct PersistentIdentifier
{
    QString storeIdentifier;
    QString entityName;
    qint64 rowId = 0;

    bool isTemporary() const { return rowId < 0; }
    friend bool operator==(const PersistentIdentifier &, const PersistentIdentifier &) = default;
};

inline size_t qHash(const PersistentIdentifier &id, size_t seed = 0)
{
    return qHashMulti(seed, id.storeIdentifier, id.entityName, id.rowId);
}

} // namespace Corvane

template<>
struct std::hash<Corvane::PersistentIdentifier>
{
    size_t operator()(const Corvane::PersistentIdentifier &id) const noexcept { return Corvane::qHash(id); }
};
