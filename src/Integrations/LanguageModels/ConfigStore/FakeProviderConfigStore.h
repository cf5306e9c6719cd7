#pragma once

// Provider configurations in memory, for the demo container and for tests of
// callers: starts from a seed (distinct ids; a repeated id keeps the last) and
// keeps what is saved for its own life. Same order and upsert rules as the
// stored store; never fails with persistenceFailed.

#include "Integrations/LanguageModels/ConfigStore/ProviderConfigStore.h"

#include <QHash>

namespace Corvane {

class FakeProviderConfigStore final : public ProviderConfigStore
{
public:
    explicit FakeProviderConfigStore(std::vector<std::shared_ptr<ProviderConfig>> seed = {});

    QCoro::Task<std::vector<std::shared_ptr<ProviderConfig>>> fetchAll() override;
    QCoro::Task<std::shared_ptr<ProviderConfig>> fetch(QUuid id) override;
    QCoro::Task<std::vector<std::shared_ptr<ProviderConfig>>> fetch(ProviderKind kind) override;
    QCoro::Task<void> save(std::shared_ptr<ProviderConfig> config) override;
    QCoro::Task<void> remove(std::shared_ptr<ProviderConfig> config) override;

private:
    std::vector<std::shared_ptr<ProviderConfig>> sorted(bool (*keep)(const ProviderConfig &, ProviderKind),
                                                        ProviderKind kind) const;
    QHash<QUuid, std::shared_ptr<ProviderConfig>> m_storage;
};

} // namespace Corvane
