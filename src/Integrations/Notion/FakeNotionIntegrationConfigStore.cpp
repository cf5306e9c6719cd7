/*
 * Keeps at most one configuration, in a shared pointer that callers of current() receive too, so
 * changes they make to the object show here without a save.
 */
#include "Integrations/Notion/FakeNotionIntegrationConfigStore.h"

#include "Integrations/Notion/NotionIntegrationConfigStoreError.h"

namespace Corvane {

FakeNotionIntegrationConfigStore::FakeNotionIntegrationConfigStore(std::shared_ptr<NotionIntegrationConfig> seed,
                                                                   KeychainCredentialStore &keychainStore)
    : m_storage(std::move(seed))
    , m_keychainStore(keychainStore)
{
}

QCoro::Task<std::shared_ptr<NotionIntegrationConfig>> FakeNotionIntegrationConfigStore::current()
{
    // A copy: g++ 12 moves a member named in co_return.
    std::shared_ptr<NotionIntegrationConfig> held = m_storage;
    co_return held;
}

QCoro::Task<void> FakeNotionIntegrationConfigStore::save(std::shared_ptr<NotionIntegrationConfig> config)
{
    // A different id is refused before anything changes, until remove() empties the store; the
    // same id replaces what is held.
    if (m_storage && m_storage->id() != config->id())
        throw NotionIntegrationConfigStoreError::tooManyConfigs();
    // Stamped before the move, which leaves config null.
    config->setUpdatedAt(QDateTime::currentDateTimeUtc());
    m_storage = std::move(config);
    co_return;
}

QCoro::Task<void> FakeNotionIntegrationConfigStore::remove()
{
    m_storage.reset();
    co_return;
}

} // namespace Corvane
