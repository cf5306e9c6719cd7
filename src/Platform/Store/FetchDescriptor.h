#pragma once

#include "Platform/Store/Predicate.h"

#include <functional>
#include <optional>
#include <vector>

namespace Corvane {

struct SortKey
{
    int property = -1;
    bool ascending = true;
};

template<typename R>
struct SortDescriptor
{
    SortKey key;

    template<typename T>
    static SortDescriptor forward(Key<R, T> k)
    {
        return {{k.index, true}};
    }
    template<typename T>
    static SortDescriptor reverse(Key<R, T> k)
    {
        return {{k.index, false}};
    }
};

// One property of R whatever its type, for lists of properties.
template<typename R>
struct PropertyKey
{
    template<typename T>
    constexpr PropertyKey(Key<R, T> key) // NOLINT: converts implicitly on purpose
        : index(key.index)
    {
    }
    int index;
};

// What to fetch: records of R matching `predicate` (all when empty), in the
// order of `sortBy`; ties, and fetches without a sort, come in the order the
// records were first stored, so every caller sees the same order. `filter`
// is optional C++ code over the records, applied after the predicate (it
// cannot use the store's indexes, so prefer the predicate).
//
// `propertiesToFetch` names the attributes a fetch reads (every one when
// empty; relationships are always followed as usual): for a long list that
// shows a few values of records that also hold large ones (a transcript's
// summary and insights). A record the fetch materialises reads the rest of
// its stored values, in one query, the first time one of them is used (or
// before it is deleted or its context goes, so it keeps every value); a
// record the context already holds is returned as it is. Saving a record
// changes only the columns of the values it read or wrote, so a value never
// read is never written back. Such a fetch checks only the values it reads:
// a record whose other stored values no longer decode is listed by it, while
// every read of those values by a fetch (or model()) still leaves the record
// out; a record reached otherwise (through a relationship) reads such a
// value as absent, logged, and its stored value is kept until the property
// is written.
template<typename R>
struct FetchDescriptor
{
    Predicate<R> predicate;
    std::vector<SortDescriptor<R>> sortBy;
    std::optional<qint64> fetchLimit;
    std::function<bool(const R &)> filter;
    std::vector<PropertyKey<R>> propertiesToFetch = {};
};

// The untyped form a context executes.
struct FetchRequest
{
    std::shared_ptr<const PredicateNode> predicate;
    std::vector<SortKey> sortBy;
    std::optional<qint64> fetchLimit;
    std::function<bool(const PersistentModel &)> filter;
    // Bit i: property i is read; none: every property.
    std::optional<quint64> propertiesToFetch = {};
};

} // namespace Corvane
