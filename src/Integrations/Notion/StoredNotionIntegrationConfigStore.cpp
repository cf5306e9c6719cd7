/*
 * Keeps a single configuration record in a model context shared with other code. Each public
 * coroutine runs one synchronous method to its end without suspending, so a call cannot interleave
 * with another on the same thread. Store errors are turned into the config store's own error type
 * before they reach the caller. Because the context is shared, a failed save has to undo its own
 * changes, or they would stay pending there.
 */
#include "Integrations/Notion/StoredNotionIntegrationConfigStore.h"

#include "Platform/CorvaneError.h"

#include "Integrations/Notion/NotionIntegrationConfigStoreError.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/StoreError.h"

namespace Corvane {

namespace {

using Config = NotionIntegrationConfig;

// Sorting by creation time makes the first element the oldest record, which is the one
// currentNow() returns.
FetchDescriptor<Config> oldestFirst()
{
    FetchDescriptor<Config> descriptor;
    descriptor.sortBy.push_back(SortDescriptor<Config>::forward(Config::Keys::createdAt));
    return descriptor;
}

// The == builds a predicate for the store to evaluate; it does not compare anything here.
FetchDescriptor<Config> withId(const QUuid &id)
{
    FetchDescriptor<Config> descriptor;
    descriptor.predicate = Config::Keys::id == id;
    return descriptor;
}

// The id is left out because both records are found by the same id. A new stored field has to be
// added here too, or updates and the restore after a failed save will skip it.
void copyValues(const Config &from, Config &to)
{
    to.setWorkspaceName(from.workspaceName());
    to.setTargetDatabaseID(from.targetDatabaseID());
    to.setTargetDatabaseName(from.targetDatabaseName());
    to.setPropertyMapData(from.propertyMapData());
    to.setCreatedAt(from.createdAt());
    to.setUpdatedAt(from.updatedAt());
}

} // namespace

StoredNotionIntegrationConfigStore::StoredNotionIntegrationConfigStore(ModelContext &modelContext,
                                                                       KeychainCredentialStore &keychainStore)
    : m_context(modelContext)
    , m_keychainStore(keychainStore)
    , m_logger(Logger::make(QStringLiteral("NotionIntegrationConfigStore")))
{
}

// Gives null when nothing is stored, so an empty store is not an error.
std::shared_ptr<NotionIntegrationConfig> StoredNotionIntegrationConfigStore::currentNow()
{
    try {
        const auto all = m_context.fetch<Config>(oldestFirst());
        return all.empty() ? nullptr : all.front();
    } catch (const StoreError &error) {
        m_logger.error(u"Fetch current failed: %1", pub(errorDescription(error)));
        throw NotionIntegrationConfigStoreError::persistenceFailed(errorDescription(error));
    }
}

// Updates the record with the config's id, or inserts the config if the store is empty. With
// record A stored, saving A updates it, while saving a config with another id throws
// tooManyConfigs.
void StoredNotionIntegrationConfigStore::saveNow(const std::shared_ptr<NotionIntegrationConfig> &config)
{
    std::shared_ptr<Config> stored;
    bool inserted = false;
    try {
        const auto found = m_context.fetch<Config>(withId(config->id()));
        if (!found.empty()) {
            stored = found.front();
        } else {
            // No record has this id, so any record counted here is a different configuration.
            if (m_context.fetchCount<Config>() > 0)
                throw NotionIntegrationConfigStoreError::tooManyConfigs();
            m_context.insert(config);
            stored = config;
            inserted = true;
        }
    } catch (const StoreError &error) {
        throw NotionIntegrationConfigStoreError::persistenceFailed(errorDescription(error));
    }

    // The caller's object is stamped first, so the copy below carries the same time into the
    // stored record.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    config->setUpdatedAt(now);
    // This compares pointers. When the caller passed the context's own object, its values are
    // already in place.
    if (stored != config)
        copyValues(*config, *stored);

    try {
        m_context.save();
    } catch (const StoreError &error) {
        m_logger.error(u"Save failed: %1", pub(errorDescription(error)));
        // Nothing of this save may be written by a later save of the context:
        // a new record leaves it, a stored one gets its stored values back.
        if (inserted) {
            m_context.deleteModel(config);
        } else {
            try {
                // A second context reads the saved values, since the object in m_context already
                // carries the changed ones.
                ModelContext fresh(m_context.container());
                const auto persisted = fresh.fetch<Config>(withId(config->id()));
                if (!persisted.empty()) {
                    copyValues(*persisted.front(), *stored);
                    // The caller's separate object is reset as well, so its edits are gone after a
                    // failed save.
                    if (stored != config)
                        copyValues(*persisted.front(), *config);
                }
            } catch (const StoreError &) {
                // The store cannot even be read; the caller sees the save failure.
            }
        }
        throw NotionIntegrationConfigStoreError::persistenceFailed(errorDescription(error));
    }
}

void StoredNotionIntegrationConfigStore::removeNow()
{
    std::vector<std::shared_ptr<Config>> all;
    try {
        all = m_context.fetch<Config>(oldestFirst());
    } catch (const StoreError &error) {
        throw NotionIntegrationConfigStoreError::persistenceFailed(errorDescription(error));
    }
    // Returning here avoids a save that would write unrelated pending changes of the context.
    if (all.empty())
        return;
    for (const auto &config : all)
        m_context.deleteModel(config);
    try {
        m_context.save();
    } catch (const StoreError &error) {
        m_logger.error(u"Delete-save failed: %1", pub(errorDescription(error)));
        throw NotionIntegrationConfigStoreError::persistenceFailed(errorDescription(error));
    }
}

// A QCoro task starts at once, so the work is done when the call returns; an exception surfaces
// when the task is awaited.
QCoro::Task<std::shared_ptr<NotionIntegrationConfig>> StoredNotionIntegrationConfigStore::current()
{
    co_return currentNow();
}

QCoro::Task<void> StoredNotionIntegrationConfigStore::save(std::shared_ptr<NotionIntegrationConfig> config)
{
    saveNow(config);
    co_return;
}

QCoro::Task<void> StoredNotionIntegrationConfigStore::remove()
{
    removeNow();
    co_return;
}

} // namespace Corvane
