/*
 * Implements the command list on a ModelContext, with every fetch and save running inside one
 * wrapper that logs unexpected failures and turns them into store errors. Reads share a single
 * query helper that filters by id or sorts by position on request. Changes are made on live rows
 * first and written by one save at the end. Upsert and reorder keep the old values until that save
 * has succeeded, because the edited rows stay in the context after a failure.
 */
#include "Integrations/LocalAICommands/StoredLocalAICommandConfigStore.h"

#include "Platform/CorvaneError.h"

#include "Integrations/LocalAICommands/FakeLocalAICommandConfigStore.h"
#include "Integrations/LocalAICommands/LocalAICommandConfigStoreError.h"
#include "Models/LocalAICommandRecord.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"

#include <QHash>

namespace Corvane {

namespace {

using Record = LocalAICommandRecord;
using Rows = std::vector<std::shared_ptr<Record>>;

const Logger &storeLog()
{
    static const auto log = Logger::make(QStringLiteral("LocalAICommandConfigStore"));
    return log;
}

// Runs a fetch or save; a failure is logged under `operation` and thrown as
// persistenceFailed.
template<typename F>
auto guarded(const char16_t *operation, F &&work) -> decltype(work())
{
    try {
        return work();
    } catch (const LocalAICommandConfigStoreError &) {
        // The store's own errors pass through unlogged and unchanged, so a reorderMismatch is not
        // reported as persistenceFailed and an encode failure is not wrapped a second time.
        throw;
    } catch (const std::exception &error) {
        const QString description = errorDescription(error);
        storeLog().error(QStringView(operation), pub(description));
        throw LocalAICommandConfigStoreError::persistenceFailed(description);
    }
}

// Without an id the fetch covers all rows; without a direction the order is unspecified, so a
// caller that relies on position must pass one.
Rows fetchRows(ModelContext &context, std::optional<QUuid> id, std::optional<bool> ascending)
{
    FetchDescriptor<Record> descriptor;
    if (id)
        descriptor.predicate = Record::Keys::id == *id;
    if (ascending)
        descriptor.sortBy = {*ascending ? SortDescriptor<Record>::forward(Record::Keys::orderIndex)
                                        : SortDescriptor<Record>::reverse(Record::Keys::orderIndex)};
    return context.fetch(descriptor);
}

} // namespace

StoredLocalAICommandConfigStore::StoredLocalAICommandConfigStore(ModelContext &modelContext)
    : m_context(modelContext)
{
}

QCoro::Task<std::vector<LocalAICommand>> StoredLocalAICommandConfigStore::list()
{
    const Rows rows = guarded(u"List failed: %1", [&] { return fetchRows(m_context, std::nullopt, true); });
    std::vector<LocalAICommand> commands;
    commands.reserve(rows.size());
    // A row that does not decode is left out of the result but stays in the store, so one bad
    // payload does not fail the whole list.
    for (const auto &row : rows) {
        if (auto command = row->command())
            commands.push_back(std::move(*command));
        else
            storeLog().error(u"Dropping undecodable LocalAICommandRecord id=%1", pub(uuidText(row->id())));
    }
    co_return commands;
}

QCoro::Task<void> StoredLocalAICommandConfigStore::upsert(LocalAICommand command)
{
    guarded(u"Upsert failed: %1", [&] {
        const Rows existing = fetchRows(m_context, command.id, std::nullopt);
        if (!existing.empty()) {
            const auto &row = existing.front();
            // Must be read before update() overwrites the row, since these copies are what the
            // catch block puts back when the save fails.
            const QByteArray oldPayload = row->payload();
            const QDateTime oldUpdatedAt = row->updatedAt();
            if (!row->update(command))
                throw LocalAICommandConfigStoreError::persistenceFailed(QStringLiteral("encode failed"));
            try {
                m_context.save();
            } catch (...) {
                row->setPayload(oldPayload);
                row->setUpdatedAt(oldUpdatedAt);
                throw;
            }
            return;
        }
        // Sorted in descending order, so the first row holds the largest orderIndex. With
        // positions 0, 1 and 4 the new command gets 5; gaps left by deletions are not filled.
        const Rows last = fetchRows(m_context, std::nullopt, false);
        const qint64 position = last.empty() ? 0 : last.front()->orderIndex() + 1;
        auto row = Record::make(command, position);
        if (!row)
            throw LocalAICommandConfigStoreError::persistenceFailed(QStringLiteral("encode failed"));
        m_context.insert(row);
        try {
            m_context.save();
        } catch (...) {
            // An unsaved insertion that is deleted is never written.
            m_context.deleteModel(row);
            throw;
        }
    });
    // Makes this function a coroutine, so an error thrown in the lambda above reaches the caller
    // through the awaited task.
    co_return;
}

QCoro::Task<void> StoredLocalAICommandConfigStore::remove(QUuid id)
{
    guarded(u"Delete failed: %1", [&] {
        const Rows rows = fetchRows(m_context, id, std::nullopt);
        // An unknown id counts as success and skips the save.
        if (rows.empty())
            return;
        // Deletes every row that carries the id, not just the first, so duplicates go together.
        for (const auto &row : rows)
            m_context.deleteModel(row);
        m_context.save();
    });
    co_return;
}

QCoro::Task<void> StoredLocalAICommandConfigStore::reorder(QList<QUuid> ids)
{
    guarded(u"Reorder failed: %1", [&] {
        const Rows rows = fetchRows(m_context, std::nullopt, std::nullopt);
        QList<QUuid> stored;
        QHash<QUuid, std::shared_ptr<Record>> byId;
        for (const auto &row : rows) {
            stored << row->id();
            byId.insert(row->id(), row);
        }
        // Two rows sharing one id can never be placed by an id list.
        if (byId.size() != qsizetype(rows.size()) || !isExactReorder(ids, stored))
            throw LocalAICommandConfigStoreError::reorderMismatch();
        // Each old position is recorded just before it is overwritten. For rows A=0, B=1, C=2 and
        // ids C, A, B, the loop sets C=0, A=1, B=2, and a failed save restores 0, 1, 2 through the
        // same row pointers in byId.
        QHash<QUuid, qint64> oldPositions;
        for (qsizetype i = 0; i < ids.size(); ++i) {
            const auto &row = byId.value(ids[i]);
            oldPositions.insert(ids[i], row->orderIndex());
            row->setOrderIndex(i);
        }
        try {
            m_context.save();
        } catch (...) {
            for (auto it = oldPositions.cbegin(); it != oldPositions.cend(); ++it)
                byId.value(it.key())->setOrderIndex(it.value());
            throw;
        }
    });
    co_return;
}

} // namespace Corvane
