/*
 * Keeps provider configurations in a hash keyed by id and answers every call from it without
 * waiting. Both list calls go through sorted(), which filters and then orders, because the hash
 * has no order to rely on. Records are held by shared pointer, so an edit a caller makes after
 * save() shows up in later fetches without another save.
 */
#include "Integrations/LanguageModels/ConfigStore/FakeProviderConfigStore.h"

#include "Integrations/LanguageModels/ConfigStore/ProviderConfigStoreError.h"

#include <algorithm>

namespace Corvane {

FakeProviderConfigStore::FakeProviderConfigStore(std::vector<std::shared_ptr<ProviderConfig>> seed)
{
    for (auto &config : seed)
        m_storage.insert(config->id(), std::move(config));
}

// `keep` is a plain function pointer, so a lambda passed for it cannot capture; the wanted kind
// travels separately in `kind`.
std::vector<std::shared_ptr<ProviderConfig>> FakeProviderConfigStore::sorted(bool (*keep)(const ProviderConfig &,
                                                                                          ProviderKind),
                                                                             ProviderKind kind) const
{
    std::vector<std::shared_ptr<ProviderConfig>> list;
    for (const auto &config : m_storage)
        if (keep(*config, kind))
            list.push_back(config);
    // The id breaks the last tie, so equal records still list the same way each time.
    std::sort(list.begin(), list.end(), [](const auto &a, const auto &b) {
        if (a->sortOrder() != b->sortOrder())
            return a->sortOrder() < b->sortOrder();
        if (a->createdAt() != b->createdAt())
            return a->createdAt() < b->createdAt();
        return a->id() < b->id();
    });
    return list;
}

QCoro::Task<std::vector<std::shared_ptr<ProviderConfig>>> FakeProviderConfigStore::fetchAll()
{
    // This predicate ignores its kind, so the value passed here has no effect.
    co_return sorted([](const ProviderConfig &, ProviderKind) { return true; }, ProviderKind::anthropic);
}

QCoro::Task<std::shared_ptr<ProviderConfig>> FakeProviderConfigStore::fetch(QUuid id)
{
    // An unknown id gives a default-constructed pointer, which is null.
    co_return m_storage.value(id);
}

QCoro::Task<std::vector<std::shared_ptr<ProviderConfig>>> FakeProviderConfigStore::fetch(ProviderKind kind)
{
    // By the stored text, as the record store does: an unknown kind is never any kind.
    co_return sorted(
        [](const ProviderConfig &config, ProviderKind wanted) { return config.kindRaw() == rawValue(wanted); }, kind);
}

QCoro::Task<void> FakeProviderConfigStore::save(std::shared_ptr<ProviderConfig> config)
{
    config->setUpdatedAt(QDateTime::currentDateTimeUtc());
    // A separate object with a stored id replaces the earlier pointer; its values are not copied
    // into the old object.
    m_storage.insert(config->id(), config);
    co_return;
}

QCoro::Task<void> FakeProviderConfigStore::remove(std::shared_ptr<ProviderConfig> config)
{
    // Only the id counts, so a separate object with a stored id removes that record too.
    if (m_storage.remove(config->id()) == 0)
        throw ProviderConfigStoreError::notFound(config->id());
    co_return;
}

} // namespace Corvane
