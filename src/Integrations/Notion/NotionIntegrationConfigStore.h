#pragma once

// The one Notion export target (workspace, database, property map) and the
// door to the keychain that holds its token under "notion.token". At most one
// configuration is stored: save() of one with another id while one exists
// fails with tooManyConfigs. The token never lives in the record; the two are
// written by separate calls, so every reader checks both.
//
// save() is an upsert by id: the stored record takes the given object's
// values (also when the caller built a fresh object with the stored id) and
// its updatedAt becomes now. A save that fails changes nothing: neither the
// file nor the caller's object keeps the half-done change.
//
// All calls on the main thread. Errors: NotionIntegrationConfigStoreError.

#include "Models/NotionIntegrationConfig.h"
#include "Platform/Credentials/KeychainCredentialStore.h"

#include <QCoroTask>

#include <memory>

namespace Corvane {

class NotionIntegrationConfigStore
{
public:
    virtual ~NotionIntegrationConfigStore() = default;

    // The stored configuration (the oldest if there ever were several), or null.
    virtual QCoro::Task<std::shared_ptr<NotionIntegrationConfig>> current() = 0;
    virtual QCoro::Task<void> save(std::shared_ptr<NotionIntegrationConfig> config) = 0;
    // Removes every stored configuration; the token stays in the keychain.
    virtual QCoro::Task<void> remove() = 0;

    virtual KeychainCredentialStore &keychainStore() const = 0;
};

} // namespace Corvane
