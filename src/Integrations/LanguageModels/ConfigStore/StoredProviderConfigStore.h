/*
 * Puts the coroutine interface of the store over synchronous methods that work directly on a
 * ModelContext. Each public call hands over to its counterpart ending in Now, which does the work
 * and throws ProviderConfigStoreError.
 */
#pragma once

// The provider configurations in the app's record store (its main context).

#include "Integrations/LanguageModels/ConfigStore/ProviderConfigStore.h"
#include "Platform/Logging/Logger.h"

namespace Corvane {

class ModelContext;

class StoredProviderConfigStore final : public ProviderConfigStore
{
public:
    explicit StoredProviderConfigStore(ModelContext &modelContext);

    QCoro::Task<std::vector<std::shared_ptr<ProviderConfig>>> fetchAll() override;
    QCoro::Task<std::shared_ptr<ProviderConfig>> fetch(QUuid id) override;
    QCoro::Task<std::vector<std::shared_ptr<ProviderConfig>>> fetch(ProviderKind kind) override;
    QCoro::Task<void> save(std::shared_ptr<ProviderConfig> config) override;
    QCoro::Task<void> remove(std::shared_ptr<ProviderConfig> config) override;

private:
    // These run to their end on the calling thread, so they belong on the main thread like the
    // public calls.
    std::vector<std::shared_ptr<ProviderConfig>> fetchAllNow();
    std::shared_ptr<ProviderConfig> fetchNow(const QUuid &id);
    std::vector<std::shared_ptr<ProviderConfig>> fetchNow(ProviderKind kind);
    void saveNow(const std::shared_ptr<ProviderConfig> &config);
    void removeNow(const std::shared_ptr<ProviderConfig> &config);

    // Borrowed, not owned: the context must outlive this store.
    ModelContext &m_context;
    Logger m_logger;
};

} // namespace Corvane
