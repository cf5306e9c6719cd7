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

// What to fetch: records of R matching `predicate` (all when empty), in the
// order of `sortBy`; ties, and fetches without a sort, come in the order the
// records were first stored, so every caller sees the same order. `filter`
// is optional C++ code over the records, applied after the predicate (it
// cannot use the store's indexes, so prefer the predicate).
template<typename R>
struct FetchDescriptor
{
    Predicate<R> predicate;
    std::vector<SortDescriptor<R>> sortBy;
    std::optional<qint64> fetchLimit;
    std::function<bool(const R &)> filter;
};

// The untyped form a context executes.
struct FetchRequest
{
    std::shared_ptr<const PredicateNode> predicate;
    std::vector<SortKey> sortBy;
    std::optional<qint64> fetchLimit;
    std::function<bool(const PersistentModel &)> filter;
};

} // namespace Corvane
