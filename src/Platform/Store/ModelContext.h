#pragma once

#include "Platform/Store/FetchDescriptor.h"
#include "Platform/Store/PersistentIdentifier.h"
#include "Platform/Store/PersistentModel.h"

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Corvane {

class ModelContainer;
class SqliteDatabase;

// A working set of records over one container: insert, fetch, change, delete,
// and save them in one transaction. One object per stored record while it is
// in use (fetching the same row twice gives the same object). Used on one
// thread; the container's main context is the one screens use.
class ModelContext
{
public:
    explicit ModelContext(ModelContainer &container);
    // A read context (see ModelContainer::makeReadContext()): it reads through
    // `connection`, its own, inside one read transaction held for its life.
    // An upkeep context (ModelContainer::makeUpkeepContext()) starts none:
    // beginUpkeep() and commitUpkeep() bound its write transaction.
    enum class Transaction { read, upkeep };
    ModelContext(ModelContainer &container, std::unique_ptr<SqliteDatabase> connection,
                 Transaction transaction = Transaction::read);
    ~ModelContext();
    ModelContext(const ModelContext &) = delete;
    ModelContext &operator=(const ModelContext &) = delete;

    ModelContainer &container() const { return m_container; }
    QString storeIdentifier() const;
    // The connection this context reads through (a read context's own, else
    // the container's), for the application's own read-only statements over
    // derived tables (a search index), so they see what the context sees and
    // run on the context's thread.
    SqliteDatabase &readConnection() const { return database(); }

    // Adds a new record (and the new records it is related to) to this
    // context; the next save stores it.
    void insert(const std::shared_ptr<PersistentModel> &model);
    // Deletes a record, applying the delete rules of its relationships; the
    // next save removes the rows.
    void deleteModel(const std::shared_ptr<PersistentModel> &model);
    // Writes every pending insertion, change and deletion in one transaction
    // and tells the container's observers which record classes changed.
    // Throws StoreError; on failure nothing is written and the changes stay
    // pending, unless the store refused a row for a key it holds already: then they are discarded.
    void save();
    // Discards every unsaved insertion, change and deletion, as after a save
    // that failed: records read from the store show their stored values again
    // (lists of related records load anew on their next read), and inserted
    // records leave the context. Observers hear of every reset property.
    // A record whose row is gone from the store leaves the context deleted.
    // Throws StoreError when the store cannot be read.
    void rollback();
    // Saves; when the save fails, discards the unsaved work and throws the
    // save's error, so work the user was told failed is not completed by a
    // later save elsewhere.
    void saveOrRollBack();
    bool hasChanges() const { return !m_pending.empty(); }

    // An upkeep context's write transaction (throws SqliteError, e.g. when
    // the lock is not had within the busy time-out). Its thread only.
    void beginUpkeep();
    void commitUpkeep();

    // A read context kept for further reads (see KeptReader): ends its read
    // transaction and opens a deferred one, which holds no state of the store
    // until its first read, so the next read sees every save made before it
    // and the write-ahead log can be merged meanwhile. The records read so
    // far leave the context as at its destruction (they keep their values).
    // The connection keeps its page cache while nothing was saved. Its thread
    // only; throws SqliteError.
    void renewRead();

    template<typename R>
    std::vector<std::shared_ptr<R>> fetch(const FetchDescriptor<R> &descriptor = {})
    {
        const auto models = fetchModels(R::entity(), untyped(descriptor));
        std::vector<std::shared_ptr<R>> result;
        result.reserve(models.size());
        for (const auto &model : models)
            result.push_back(std::static_pointer_cast<R>(model));
        return result;
    }

    // The identities of the records a fetch would return, in its order,
    // without reading the records: for working through a large set a few at
    // a time (model() reads each). While this context holds no unsaved work
    // on R and the descriptor has no in-memory filter, only the row ids are
    // read; a row that does not decode is listed then, and model() answers
    // null for it.
    template<typename R>
    std::vector<PersistentIdentifier> fetchIdentifiers(const FetchDescriptor<R> &descriptor = {})
    {
        return identifiersOf(R::entity(), untyped(descriptor));
    }

    // How many records a fetch would return. While this context holds no
    // unsaved work on R and the descriptor has no in-memory filter, the store
    // counts the rows itself instead of reading them (a row that does not
    // decode, which a fetch leaves out, is counted then).
    template<typename R>
    qint64 fetchCount(const FetchDescriptor<R> &descriptor = {})
    {
        return countModels(R::entity(), untyped(descriptor));
    }

    // How many stored records of R point at each record through the to-one
    // relationship `key`, counted by the store in one grouped query: the
    // target's row id (its persistent identity's rowId) to the number of
    // records. Records without a target and targets with none are absent.
    // Counts saved rows only; this context's unsaved changes are not seen.
    // Throws StoreError.
    template<typename R, typename Target>
    std::unordered_map<qint64, qint64> countByRelationship(Key<R, ToOne<Target>> key)
    {
        return countGrouped(R::entity(), key.index);
    }

    // The record with this persistent identity, or null when there is none
    // (deleted, or of another store).
    std::shared_ptr<PersistentModel> model(const PersistentIdentifier &id);
    template<typename R>
    std::shared_ptr<R> model(const PersistentIdentifier &id)
    {
        auto found = model(id);
        return found && &found->entity() == &R::entity() ? std::static_pointer_cast<R>(found) : nullptr;
    }

    std::vector<std::shared_ptr<PersistentModel>> fetchModels(const EntityDescriptor &entity,
                                                              const FetchRequest &request);

private:
    friend class PersistentModel;

    template<typename R>
    static FetchRequest untyped(const FetchDescriptor<R> &descriptor)
    {
        FetchRequest request;
        request.predicate = descriptor.predicate.node();
        for (const auto &sort : descriptor.sortBy)
            request.sortBy.push_back(sort.key);
        request.fetchLimit = descriptor.fetchLimit;
        if (!descriptor.propertiesToFetch.empty()) {
            quint64 read = 0;
            for (const auto &key : descriptor.propertiesToFetch)
                read |= quint64(1) << key.index;
            request.propertiesToFetch = read;
        }
        if (descriptor.filter) {
            request.filter = [filter = descriptor.filter](const PersistentModel &model) {
                return filter(static_cast<const R &>(model));
            };
        }
        return request;
    }

    std::unordered_map<qint64, qint64> countGrouped(const EntityDescriptor &entity, int property);
    qint64 countModels(const EntityDescriptor &entity, const FetchRequest &request);
    std::vector<PersistentIdentifier> identifiersOf(const EntityDescriptor &entity, const FetchRequest &request);
    void noteChanged(PersistentModel &model);
    std::shared_ptr<PersistentModel> resolve(const EntityDescriptor &entity, qint64 rowId);
    std::vector<std::shared_ptr<PersistentModel>> loadMembers(const EntityDescriptor &entity, int inverse,
                                                              qint64 ownerRowId);
    std::shared_ptr<PersistentModel> registered(const EntityDescriptor &entity, qint64 rowId) const;
    // `read`: the attributes whose columns the row holds (bit i: property i;
    // to-one columns are always there); the others are read on first use.
    std::shared_ptr<PersistentModel> materialise(const EntityDescriptor &entity, qint64 rowId,
                                                 const std::vector<SqlValue> &columns, size_t firstColumn,
                                                 quint64 read = ~quint64(0));
    // The stored values of one row (relationships unloaded; attributes
    // outside `read` absent), or nothing when a value does not decode;
    // `withheld` gets the values left out.
    static std::optional<BackingData> readRow(const EntityDescriptor &entity, qint64 rowId,
                                              const std::vector<SqlValue> &columns, size_t firstColumn, quint64 read,
                                              quint64 &withheld);
    // Gives `model` the values it has not read yet that `columns` holds (a
    // row of the attributes in `read`, from `firstColumn`). A value that
    // does not decode: when `strict`, nothing is given and false returned
    // (the record is left out, as a fetch leaves out a row that does not
    // decode); otherwise the property reads as absent, logged, and its
    // stored value is kept.
    static bool readRemaining(const PersistentModel &model, const std::vector<SqlValue> &columns, size_t firstColumn,
                              quint64 read, bool strict);
    // The record's unread values from its stored row (a record that uses one).
    void readUnread(const PersistentModel &model);
    // The stored row of a record, or nothing when it is gone. Throws SqliteError.
    std::optional<std::vector<SqlValue>> storedRow(const EntityDescriptor &entity, qint64 rowId);
    void restoreStored(PersistentModel &model);
    void forget(PersistentModel &model);
    void deleteRecursively(const std::shared_ptr<PersistentModel> &model);
    void renumberPastStoredRows(const std::vector<PersistentModel *> &inserts);
    bool ensureEntity(const EntityDescriptor &entity) const;
    // The connection reads go through: the context's own, else the container's.
    SqliteDatabase &database() const;
    // Forgets identity-map entries of records nobody holds any more; unless
    // `always`, only once enough records joined since the last time.
    void dropExpiredRegistrations(bool always);
    // Lets every record go (see ~ModelContext).
    void releaseRecords();

    ModelContainer &m_container;
    // A read context's own connection; none for the others.
    std::unique_ptr<SqliteDatabase> m_connection;
    std::unordered_map<const EntityDescriptor *, std::unordered_map<qint64, std::weak_ptr<PersistentModel>>>
        m_registered;
    std::size_t m_registeredSinceSweep = 0;
    std::size_t m_liveAtLastSweep = 0;
    // Records with unsaved work, kept alive until the save (insertion order kept).
    std::unordered_map<const PersistentModel *, std::shared_ptr<PersistentModel>> m_pending;
    std::vector<std::shared_ptr<PersistentModel>> m_pendingOrder;
};

} // namespace Corvane
