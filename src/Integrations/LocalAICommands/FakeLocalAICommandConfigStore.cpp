/*
 * Keeps the commands in one vector whose element order is the user's order. list() hands out a
 * copy, upsert() and remove() find commands by id, and reorder() builds a second vector and puts
 * it in place once the ids have passed isExactReorder().
 */
#include "Integrations/LocalAICommands/FakeLocalAICommandConfigStore.h"

#include "Integrations/LocalAICommands/LocalAICommandConfigStoreError.h"

#include <QSet>

#include <algorithm>

namespace Corvane {

// The sizes are compared along with the sets because a set hides repeats: [a, b, b] against [a, b]
// gives equal sets but sizes 3 and 2, so it is refused.
bool isExactReorder(const QList<QUuid> &given, const QList<QUuid> &stored)
{
    const QSet<QUuid> givenSet(given.begin(), given.end());
    const QSet<QUuid> storedSet(stored.begin(), stored.end());
    return given.size() == stored.size() && givenSet.size() == given.size() && givenSet == storedSet;
}

FakeLocalAICommandConfigStore::FakeLocalAICommandConfigStore(std::vector<LocalAICommand> commands)
    : m_storage(std::move(commands))
{
}

QCoro::Task<std::vector<LocalAICommand>> FakeLocalAICommandConfigStore::list()
{
    co_return std::vector<LocalAICommand>(m_storage);
}

QCoro::Task<void> FakeLocalAICommandConfigStore::upsert(LocalAICommand command)
{
    const auto it = std::find_if(m_storage.begin(), m_storage.end(),
                                 [&](const LocalAICommand &stored) { return stored.id == command.id; });
    if (it != m_storage.end())
        *it = std::move(command);
    else
        m_storage.push_back(std::move(command));
    co_return;
}

QCoro::Task<void> FakeLocalAICommandConfigStore::remove(QUuid id)
{
    std::erase_if(m_storage, [&](const LocalAICommand &stored) { return stored.id == id; });
    co_return;
}

QCoro::Task<void> FakeLocalAICommandConfigStore::reorder(QList<QUuid> ids)
{
    QList<QUuid> stored;
    for (const LocalAICommand &command : m_storage)
        stored << command.id;
    if (!isExactReorder(ids, stored))
        throw LocalAICommandConfigStoreError::reorderMismatch();
    std::vector<LocalAICommand> reordered;
    reordered.reserve(m_storage.size());
    // The check above guarantees a match for each id, so the search result can be dereferenced
    // without comparing it to end().
    for (const QUuid &id : ids)
        reordered.push_back(*std::find_if(m_storage.begin(), m_storage.end(),
                                          [&](const LocalAICommand &command) { return command.id == id; }));
    m_storage = std::move(reordered);
    co_return;
}

} // namespace Corvane
