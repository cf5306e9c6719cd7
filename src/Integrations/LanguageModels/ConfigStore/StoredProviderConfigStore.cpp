/*
 * Reads and writes provider configurations through one ModelContext and reports its StoreErrors to
 * callers as persistenceFailed. The public coroutines only wrap the plain methods ending in Now,
 * and nothing in them suspends: QCoro starts a task at once, so the work is done, or its error is
 * kept for the awaiter, when the call returns. Writes first change objects in the context and then
 * call its save(). When that fails in saveNow(), the change is undone in the context as well.
 */
#include "Integrations/LanguageModels/ConfigStore/StoredProviderConfigStore.h"

#include "Integrations/LanguageModels/ConfigStore/ProviderConfigStoreError.h"
#include "Platform/CorvaneError.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/StoreError.h"

namespace Corvane {

namespace {

using Config = ProviderConfig;

// The order of the two keys matters: createdAt decides only between equal sortOrder values.
// Records (2, January), (1, March) and (1, February) list as (1, February), (1, March), (2,
// January).
FetchDescriptor<Config> inListOrder()
{
    FetchDescriptor<Config> descriptor;
    descriptor.sortBy.push_back(SortDescriptor<Config>::forward(Config::Keys::sortOrder));
    descriptor.sortBy.push_back(SortDescriptor<Config>::forward(Config::Keys::createdAt));
    return descriptor;
}

FetchDescriptor<Config> withId(const QUuid &id)
{
    FetchDescriptor<Config> descriptor;
    descriptor.predicate = Config::Keys::id == id;
    return descriptor;
}

// Every stored value but the id.
void copyValues(const Config &from, Config &to)
{
    // A value added to the record needs a line here too: both an update from a separate object and
    // the undo after a failed save copy through this list.
    to.setKindRaw(from.kindRaw());
    to.setDisplayName(from.displayName());
    to.setApiKeyReference(from.apiKeyReference());
    to.setModelID(from.modelID());
    to.setBaseURL(from.baseURL());
    to.setAzureDeploymentName(from.azureDeploymentName());
    to.setIsEnabled(from.isEnabled());
    to.setSortOrder(from.sortOrder());
    to.setLastValidatedAt(from.lastValidatedAt());
    to.setCreatedAt(from.createdAt());
    to.setUpdatedAt(from.updatedAt());
    to.setCustomHeadersData(from.customHeadersData());
}

} // namespace

StoredProviderConfigStore::StoredProviderConfigStore(ModelContext &modelContext)
    : m_context(modelContext)
    , m_logger(Logger::make(QStringLiteral("ProviderConfigStore")))
{
}

std::vector<std::shared_ptr<ProviderConfig>> StoredProviderConfigStore::fetchAllNow()
{
    try {
        return m_context.fetch<Config>(inListOrder());
    } catch (const StoreError &error) {
        m_logger.error(u"Fetch all failed: %1", pub(errorDescription(error)));
        throw ProviderConfigStoreError::persistenceFailed(errorDescription(error));
    }
}

std::shared_ptr<ProviderConfig> StoredProviderConfigStore::fetchNow(const QUuid &id)
{
    try {
        const auto found = m_context.fetch<Config>(withId(id));
        // No match is a normal answer, given as null; only a failed read throws.
        return found.empty() ? nullptr : found.front();
    } catch (const StoreError &error) {
        m_logger.error(u"Fetch by id failed: %1", pub(errorDescription(error)));
        throw ProviderConfigStoreError::persistenceFailed(errorDescription(error));
    }
}

std::vector<std::shared_ptr<ProviderConfig>> StoredProviderConfigStore::fetchNow(ProviderKind kind)
{
    FetchDescriptor<Config> descriptor = inListOrder();
    // Compares the stored text, so a record whose text names no kind simply matches nothing.
    descriptor.predicate = Config::Keys::kindRaw == rawValue(kind);
    try {
        return m_context.fetch<Config>(descriptor);
    } catch (const StoreError &error) {
        m_logger.error(u"Fetch by kind failed: %1", pub(errorDescription(error)));
        throw ProviderConfigStoreError::persistenceFailed(errorDescription(error));
    }
}

// Finds the stored object or inserts the given one, stamps the time, copies values if two objects
// are involved, then saves. `config` must not be null, as its id is read first.
void StoredProviderConfigStore::saveNow(const std::shared_ptr<ProviderConfig> &config)
{
    std::shared_ptr<Config> stored;
    bool inserted = false;
    try {
        const auto found = m_context.fetch<Config>(withId(config->id()));
        if (!found.empty()) {
            stored = found.front();
        } else {
            // The caller's own object enters the context here, which makes `stored` and `config`
            // the same and skips the copy below.
            m_context.insert(config);
            stored = config;
            inserted = true;
        }
    } catch (const StoreError &error) {
        throw ProviderConfigStoreError::persistenceFailed(errorDescription(error));
    }

    // Set before the copy, so that the stored object receives the new time as well.
    config->setUpdatedAt(QDateTime::currentDateTimeUtc());
    // A separate object with a stored id updates that row: its values win.
    if (stored != config)
        copyValues(*config, *stored);

    try {
        m_context.save();
    } catch (const StoreError &error) {
        m_logger.error(u"Save failed: %1", pub(errorDescription(error)));
        // Nothing of this save may be written by a later save of the shared
        // context: a new record leaves it, a stored one gets its stored
        // values back (the caller's separate object keeps what it was given).
        if (inserted) {
            m_context.deleteModel(config);
        } else {
            try {
                // `stored` already carries the unsaved values in m_context, so the last written
                // ones are read through a second context on the same container.
                ModelContext fresh(m_context.container());
                const auto persisted = fresh.fetch<Config>(withId(config->id()));
                // With "A" stored and a separate object saying "B", `stored` returns to "A" while
                // `config` keeps "B". If both are one object, the caller's edits are reset too,
                // updatedAt included.
                if (!persisted.empty())
                    copyValues(*persisted.front(), *stored);
            } catch (const StoreError &) {
                // The store cannot even be read; the caller sees the save failure.
            }
        }
        // The save error is reported whether or not the undo could read the store.
        throw ProviderConfigStoreError::persistenceFailed(errorDescription(error));
    }
}

void StoredProviderConfigStore::removeNow(const std::shared_ptr<ProviderConfig> &config)
{
    const QUuid id = config->id();
    std::shared_ptr<Config> stored;
    try {
        const auto found = m_context.fetch<Config>(withId(id));
        // Thrown inside the try block, but it is not a StoreError, so it reaches the caller as
        // notFound.
        if (found.empty())
            throw ProviderConfigStoreError::notFound(id);
        stored = found.front();
    } catch (const StoreError &error) {
        throw ProviderConfigStoreError::persistenceFailed(errorDescription(error));
    }
    // Deletes the object the context returned, since the caller may hold a separate one with the
    // same id.
    m_context.deleteModel(stored);
    try {
        m_context.save();
    } catch (const StoreError &error) {
        m_logger.error(u"Delete-save failed: %1", pub(errorDescription(error)));
        throw ProviderConfigStoreError::persistenceFailed(errorDescription(error));
    }
}

QCoro::Task<std::vector<std::shared_ptr<ProviderConfig>>> StoredProviderConfigStore::fetchAll()
{
    co_return fetchAllNow();
}

QCoro::Task<std::shared_ptr<ProviderConfig>> StoredProviderConfigStore::fetch(QUuid id)
{
    co_return fetchNow(id);
}

QCoro::Task<std::vector<std::shared_ptr<ProviderConfig>>> StoredProviderConfigStore::fetch(ProviderKind kind)
{
    co_return fetchNow(kind);
}

QCoro::Task<void> StoredProviderConfigStore::save(std::shared_ptr<ProviderConfig> config)
{
    saveNow(config);
    co_return;
}

QCoro::Task<void> StoredProviderConfigStore::remove(std::shared_ptr<ProviderConfig> config)
{
    removeNow(config);
    co_return;
}

} // namespace Corvane
