#pragma once

// The list of configured language-model providers, and the only way the rest
// of the system reads, writes and removes them. Lists come in ascending
// sortOrder, ties broken by ascending createdAt.
//
// save() is an upsert by id: a new id inserts the record; a stored id takes
// the given object's values, also when the caller built a separate object
// with that id. updatedAt becomes now. A save that fails changes nothing in
// the store and nothing pending stays behind for a later save.
//
// A record whose stored kind names no ProviderKind is kept as written (its
// text is never rewritten), listed by fetchAll(), and never returned by
// fetch(kind): it is unusable, never read as some other vendor.
//
// All calls on the main thread. Errors: ProviderConfigStoreError.

#include "Models/ProviderConfig.h"

#include <QCoroTask>

#include <memory>
#include <optional>
#include <vector>

namespace Corvane {

class ProviderConfigStore
{
public:
    virtual ~ProviderConfigStore() = default;

    virtual QCoro::Task<std::vector<std::shared_ptr<ProviderConfig>>> fetchAll() = 0;
    // The record with this id, or null.
    virtual QCoro::Task<std::shared_ptr<ProviderConfig>> fetch(QUuid id) = 0;
    virtual QCoro::Task<std::vector<std::shared_ptr<ProviderConfig>>> fetch(ProviderKind kind) = 0;
    virtual QCoro::Task<void> save(std::shared_ptr<ProviderConfig> config) = 0;
    // Removes the stored record with the given record's id; notFound when none is stored.
    virtual QCoro::Task<void> remove(std::shared_ptr<ProviderConfig> config) = 0;
};

} // namespace Corvane
