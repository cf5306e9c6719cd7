#pragma once

// The Notion configuration held in memory, for the demo build and tests of
// callers. Keeps the same one-configuration rule; never fails otherwise.

#include "Integrations/Notion/NotionIntegrationConfigStore.h"

namespace Corvane {

class FakeNotionIntegrationConfigStore final : public NotionIntegrationConfigStore
{
public:
    FakeNotionIntegrationConfigStore(std::shared_ptr<NotionIntegrationConfig> seed,
                                     KeychainCredentialStore &keychainStore);

    QCoro::Task<std::shared_ptr<NotionIntegrationConfig>> current() override;
    QCoro::Task<void> save(std::shared_ptr<NotionIntegrationConfig> config) override;
    QCoro::Task<void> remove() override;
    KeychainCredentialStore &keychainStore() const override { return m_keychainStore; }

private:
    std::shared_ptr<NotionIntegrationConfig> m_storage;
    KeychainCredentialStore &m_keychainStore;
};

} // namespace Corvane
