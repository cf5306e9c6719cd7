/*
 * Three asynchronous overrides each wrap a private synchronous method that does the work on the
 * shared context. Both constructor arguments are kept as references, so they must outlive this
 * object.
 */
#pragma once

// The Notion configuration in the app's record store (its main context).

#include "Integrations/Notion/NotionIntegrationConfigStore.h"
#include "Platform/Logging/Logger.h"

namespace Corvane {

class ModelContext;

class StoredNotionIntegrationConfigStore final : public NotionIntegrationConfigStore
{
public:
    StoredNotionIntegrationConfigStore(ModelContext &modelContext, KeychainCredentialStore &keychainStore);

    QCoro::Task<std::shared_ptr<NotionIntegrationConfig>> current() override;
    QCoro::Task<void> save(std::shared_ptr<NotionIntegrationConfig> config) override;
    QCoro::Task<void> remove() override;
    // Only hands the credential store on; current(), save() and remove() do not touch it.
    KeychainCredentialStore &keychainStore() const override { return m_keychainStore; }

private:
    std::shared_ptr<NotionIntegrationConfig> currentNow();
    void saveNow(const std::shared_ptr<NotionIntegrationConfig> &config);
    void removeNow();

    ModelContext &m_context;
    KeychainCredentialStore &m_keychainStore;
    Logger m_logger;
};

} // namespace Corvane
