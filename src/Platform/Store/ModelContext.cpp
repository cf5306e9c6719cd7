/*
 * Keeps an identity map of live records over an SQLite store and writes their unsaved changes in
 * one transaction. Rows come in through fetches, single lookups and relationship loads, which hand
 * out the registered record where one is alive and materialise one otherwise. Changes collect in
 * m_pending and m_pendingOrder until save writes them or rollback puts the stored values back. Bit
 * masks on a record, bit i for property i, tell which values were changed, withheld or not yet
 * read, and steer matching and saving. A context works on its own connection if it was given one,
 * else on the container's.
 */
#include "Platform/Store/ModelContext.h"

#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/SqlNames.h"
#include "Platform/Store/SqliteDatabase.h"
#include "Platform/Store/StoreError.h"

#include "Platform/Logging/Logger.h"

#include <sqlite3.h>

#include <algorithm>
#include <set>

namespace Corvane {

namespace {
const Logger &storeLog()
{
    // Built on the first call and kept for the life of the process; C++ makes this initialisation
    // thread safe.
    static const Logger log = Logger::make(QStringLiteral("ModelContext"));
    return log;
}

// The attributes of `entity` outside `read` (bit i: property i).
quint64 unreadAttributes(const EntityDescriptor &entity, quint64 read)
{
    // With three attributes and read = 0b101 the result is 0b010. Relationships never appear in
    // it, since to-one columns are read whatever the mask says. A shift by 64 or more is
    // undefined, so the masks cover entities of at most 64 properties.
    quint64 unread = 0;
    for (size_t i = 0; i < entity.properties.size(); ++i) {
        if (entity.properties[i].kind == PropertyKind::attribute && !(read & (quint64(1) << i)))
            unread |= quint64(1) << i;
    }
    return unread;
}
} // namespace

// Leaves m_connection null. The other methods test that pointer: null means the container's
// connection is used and that insert and save are open to this context.
ModelContext::ModelContext(ModelContainer &container)
    : m_container(container)
{
}

// Takes over the connection. Without Transaction::read it stays in autocommit, which is the state
// beginUpkeep needs, because SQLite refuses a BEGIN inside an open transaction.
ModelContext::ModelContext(ModelContainer &container, std::unique_ptr<SqliteDatabase> connection,
                           Transaction transaction)
    : m_container(container)
    , m_connection(std::move(connection))
{
    m_container.readContextOpened();
    // Deferred: the snapshot is taken by the first read.
    if (transaction == Transaction::read)
        m_connection->execute(QStringLiteral("BEGIN"));
}

void ModelContext::beginUpkeep()
{
    if (!m_connection)
        throw std::logic_error("only an upkeep context has a write transaction of its own");
    // IMMEDIATE takes the write lock here and not at the first write, so a store locked by another
    // writer shows up before any upkeep work is done.
    m_connection->execute(QStringLiteral("BEGIN IMMEDIATE"));
}

void ModelContext::commitUpkeep()
{
    if (!m_connection)
        throw std::logic_error("only an upkeep context has a write transaction of its own");
    // Puts the connection back in autocommit, which the destructor tests before it tries a
    // ROLLBACK.
    m_connection->execute(QStringLiteral("COMMIT"));
}

// Moves the context on to a newer snapshot. Records handed out so far are cut loose with their old
// values, because the identity map must not mix records of two snapshots.
void ModelContext::renewRead()
{
    if (!m_connection)
        throw std::logic_error("only a read context has a read transaction of its own");
    // Before the transaction ends: unread values still come from the state
    // the records were read in.
    releaseRecords();
    // Cleared only after releaseRecords, which finds the records to cut loose through these same
    // containers.
    m_pending.clear();
    m_pendingOrder.clear();
    m_registered.clear();
    m_registeredSinceSweep = 0;
    m_liveAtLastSweep = 0;
    // SQLite reports an error for ROLLBACK when no transaction is open, so this presumes a context
    // that began its read transaction. The new BEGIN is deferred, and the next read fixes the new
    // snapshot.
    m_connection->execute(QStringLiteral("ROLLBACK"));
    m_connection->execute(QStringLiteral("BEGIN"));
}

// Leaves the containers as they are; renewRead clears them afterwards and the destructor lets them
// go. It may query the store, so the connection must still be open.
void ModelContext::releaseRecords()
{
    // Records may outlive their context; they keep their values (the ones a
    // fetch left unread are read now, while the store can still give them)
    // but can no longer load relationships or be saved.
    for (auto &[entity, rows] : m_registered) {
        for (auto &[rowId, weak] : rows) {
            if (auto model = weak.lock()) {
                // A deleted record is passed over: deleteRecursively read its remaining values
                // before marking it, and its row may be gone by now.
                if (model->m_unreadMask != 0 && !model->m_deleted)
                    readUnread(*model);
                model->m_context = nullptr;
            }
        }
    }
    for (auto &model : m_pendingOrder)
        model->m_context = nullptr;
}

ModelContext::~ModelContext()
{
    // Comes before the connection is closed, since values not yet read are fetched through it.
    releaseRecords();
    if (m_connection) {
        try {
            // Nothing to roll back once an upkeep context has committed, or
            // for a context made without a read transaction.
            if (sqlite3_get_autocommit(m_connection->handle()) == 0)
                m_connection->execute(QStringLiteral("ROLLBACK"));
        } catch (const SqliteError &) {
            // Closing the connection ends the transaction as well.
        }
        // Closed before the container is told, so that readContextClosed runs when this context no
        // longer holds the file open.
        m_connection.reset();
        m_container.readContextClosed();
    }
}

// Every statement that has to see this context's own snapshot must go through here. Using the
// container's connection directly would read outside the read transaction.
SqliteDatabase &ModelContext::database() const
{
    return m_connection ? *m_connection : m_container.database();
}

QString ModelContext::storeIdentifier() const
{
    return m_container.storeIdentifier();
}

// A lookup in the schema and nothing more: no table is created. Callers use it to answer with an
// error, a null or an empty result for classes this store does not have.
bool ModelContext::ensureEntity(const EntityDescriptor &entity) const
{
    return m_container.schema().contains(entity);
}

// The shared pointer kept here holds a changed record alive until save or rollback, even if its
// callers let go of it; the identity map alone holds it weakly. m_pending answers whether a record
// is already noted, m_pendingOrder keeps the order of first change. The record must be owned by a
// shared_ptr, or shared_from_this throws.
void ModelContext::noteChanged(PersistentModel &model)
{
    if (m_pending.contains(&model))
        return;
    auto shared = model.shared_from_this();
    m_pending.emplace(&model, shared);
    m_pendingOrder.push_back(std::move(shared));
}

// Registers the record and, through its links, each related record that has no context yet.
// Nothing reaches the store before save.
void ModelContext::insert(const std::shared_ptr<PersistentModel> &model)
{
    // A second insert into the same context does nothing, and neither does a null.
    if (!model || model->m_context == this)
        return;
    if (model->m_context)
        throw std::logic_error("the record already belongs to another model context");
    if (model->m_deleted)
        throw std::logic_error("a deleted record cannot be inserted again");
    if (m_connection)
        throw std::logic_error("a read context takes no new records");
    if (!ensureEntity(model->entity()))
        throw std::logic_error(("the container's schema has no record class " + model->entity().name).toStdString());

    // Set before the links are followed, which is what ends the recursion. If new records A and B
    // point at each other, insert(A) calls insert(B), which finds A's context set and goes no
    // further.
    model->m_context = this;
    // This number can still change: save moves new records on if another connection has stored
    // rows under their numbers meanwhile.
    model->m_rowId = m_container.allocateRowId(model->entity());
    model->m_inserted = true;
    m_registered[&model->entity()][model->m_rowId] = model;
    ++m_registeredSinceSweep;
    noteChanged(*model);

    // Records related to this one join the context with it; links made
    // before the insertion now learn the new row id.
    const auto &properties = model->entity().properties;
    for (size_t i = 0; i < properties.size(); ++i) {
        if (properties[i].kind == PropertyKind::toOne) {
            if (auto target = model->linkTarget(int(i)); target && !target->m_context)
                insert(target);
        } else if (properties[i].kind == PropertyKind::toMany) {
            // A copy, so the loop does not depend on the list staying unchanged while the nested
            // inserts run.
            const auto members = std::get<ToManyLink>(model->m_backing.value(int(i))).members;
            for (const auto &member : members) {
                if (!member->m_context)
                    insert(member);
            }
        }
    }
}

// Marks the record and whatever its cascade rules reach; the rows stay in the store until save.
// Null and already deleted records are ignored.
void ModelContext::deleteModel(const std::shared_ptr<PersistentModel> &model)
{
    if (!model || model->m_deleted)
        return;
    if (model->m_context != this)
        throw std::logic_error("the record does not belong to this model context");
    deleteRecursively(model);
}

// Follows the relationships depth first. Cascade deletes the related records too, while under
// another rule they live on and lose their link to this one.
void ModelContext::deleteRecursively(const std::shared_ptr<PersistentModel> &model)
{
    if (model->m_deleted)
        return;
    // Called while the record is still unmarked and its relationships are whole, so the hook can
    // follow them.
    if (model->entity().willDelete)
        model->entity().willDelete(*this, *model);
    // A deleted record keeps its values once its row is gone.
    model->readUnread();
    // Set before the relationships are walked, so that a cycle of cascades ends at the check on
    // entry.
    model->m_deleted = true;
    noteChanged(*model);

    const auto &properties = model->entity().properties;
    for (size_t i = 0; i < properties.size(); ++i) {
        const auto &property = properties[i];
        const int index = int(i);
        if (property.kind == PropertyKind::toMany) {
            if (!ensureEntity(property.target()))
                continue;
            // Copied before the walk, because the members are deleted or unlinked inside the loop
            // and the list itself is emptied after it.
            const auto members = model->loadedMembers(index).members;
            const int inverse = model->entity().inverseIndex(index);
            for (const auto &member : members) {
                if (property.relationship && property.relationship->deleteRule == DeleteRule::cascade)
                    deleteRecursively(member);
                else
                    member->rawSetToOne(inverse, nullptr);
            }
            model->m_registrar.withMutation(
                model.get(), index, [&] { std::get<ToManyLink>(model->m_backing.value(index)).members.clear(); });
        } else if (property.kind == PropertyKind::toOne) {
            if (!ensureEntity(property.target()))
                continue;
            auto target = model->linkTarget(index);
            if (!target)
                continue;
            if (property.relationship && property.relationship->deleteRule == DeleteRule::cascade) {
                deleteRecursively(target);
            } else if (!target->m_deleted) {
                // A target already marked is left alone. When an owner cascades to its members,
                // each member meets the owner here through its own link, finds it deleted and
                // leaves the owner's list to the call that is still walking it.
                model->detachFromInverse(index, target);
            }
        }
    }
}

// Answers from memory alone. Null means that no live record is registered, not that the row is
// missing. A record marked deleted but not yet saved is returned too, so callers have to check
// m_deleted.
std::shared_ptr<PersistentModel> ModelContext::registered(const EntityDescriptor &entity, qint64 rowId) const
{
    auto byEntity = m_registered.find(&entity);
    if (byEntity == m_registered.end())
        return nullptr;
    auto found = byEntity->second.find(rowId);
    return found == byEntity->second.end() ? nullptr : found->second.lock();
}

// Walks properties and columns in step, so `read` must match the column list of the SELECT.
// To-many properties have no column, attributes outside `read` were not selected, and to-one links
// always were. Take an attribute, a to-many, an attribute and a to-one with read = 0b0001 and
// firstColumn 1: property 0 takes column 1, properties 1 and 2 take none, property 3 takes column
// 2.
std::optional<BackingData> ModelContext::readRow(const EntityDescriptor &entity, qint64 rowId,
                                                 const std::vector<SqlValue> &columns, size_t firstColumn, quint64 read,
                                                 quint64 &withheld)
{
    BackingData data = BackingData::empty(entity);
    withheld = 0;
    size_t column = firstColumn;
    for (size_t i = 0; i < entity.properties.size(); ++i) {
        const auto &property = entity.properties[i];
        if (property.kind == PropertyKind::toMany)
            continue;
        if (property.kind == PropertyKind::attribute && !(read & (quint64(1) << i)))
            continue;
        const SqlValue &value = columns[column++];
        if (property.kind == PropertyKind::toOne) {
            // A NULL column leaves the link as BackingData::empty made it.
            if (auto *target = std::get_if<qint64>(&value))
                std::get<ToOneLink>(data.value(int(i))).rowId = *target;
            continue;
        }
        try {
            data.value(int(i)) = property.fromSql(value);
        } catch (const StoreDecodingError &error) {
            if (error.code() == StoreDecodingErrorCode::valueBeyondLimits && property.emptyValue) {
                // One oversized value does not hide the record (a transcript
                // would take all its segments with it): the record reads
                // without it, and its stored value stays until the property
                // is written.
                storeLog().error(u"Reading %1 row %2 without attribute %3, which is beyond the reading limits (%4); "
                                 u"its stored value is kept",
                                 pub(entity.name), rowId, pub(property.name), pub(QString::fromUtf8(error.what())));
                data.value(int(i)) = property.standInValue();
                withheld |= quint64(1) << i;
                continue;
            }
            // The row stays on disk untouched; it is left out of results.
            storeLog().error(u"Skipping %1 row %2: attribute %3 does not decode (%4)", pub(entity.name), rowId,
                             pub(property.name), pub(QString::fromUtf8(error.what())));
            return std::nullopt;
        }
    }
    return data;
}

// Callers look in the identity map first. The new record replaces the map entry for its row, so a
// call for a row with a live record would leave two objects standing for one row. Null means a
// value did not decode, and then nothing is registered.
std::shared_ptr<PersistentModel> ModelContext::materialise(const EntityDescriptor &entity, qint64 rowId,
                                                           const std::vector<SqlValue> &columns, size_t firstColumn,
                                                           quint64 read)
{
    quint64 withheld = 0;
    auto data = readRow(entity, rowId, columns, firstColumn, read, withheld);
    if (!data)
        return nullptr;
    auto model = entity.materialise(std::move(*data));
    model->m_context = this;
    model->m_rowId = rowId;
    model->m_withheldMask = withheld;
    // Bits set here make later reads go back to the store for those attributes, and keep save from
    // writing the empty values that stand in their place.
    model->m_unreadMask = unreadAttributes(entity, read);
    m_registered[&entity][rowId] = model;
    ++m_registeredSinceSweep;
    return model;
}

// Selects every column with the row id in column 0, which is why callers decode from column 1 and
// pass a full read mask.
std::optional<std::vector<SqlValue>> ModelContext::storedRow(const EntityDescriptor &entity, qint64 rowId)
{
    // Every to-one link read comes here, often thousands in a row: the
    // statement is prepared once per entity, not once per read.
    auto &statement = database().prepared(m_container.selectSql(entity) + QLatin1String(" WHERE ") + rowIdColumn()
                                          + QLatin1String(" = ?"));
    statement.bind(1, rowId);
    auto rows = statement.readAllRows();
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
}

// Gives the one record for a row, from memory if it is alive and from the store otherwise. Null
// covers an unknown class, a missing row and a row that does not decode.
std::shared_ptr<PersistentModel> ModelContext::resolve(const EntityDescriptor &entity, qint64 rowId)
{
    // A deleted record ends the search. Its row is still stored until save, and reading it again
    // would bring the record back as a second object.
    if (auto model = registered(entity, rowId))
        return model->m_deleted ? nullptr : model;
    if (!ensureEntity(entity))
        return nullptr;
    const auto row = storedRow(entity, rowId);
    if (!row)
        return nullptr;
    return materialise(entity, rowId, *row, 1);
}

bool ModelContext::readRemaining(const PersistentModel &model, const std::vector<SqlValue> &columns, size_t firstColumn,
                                 quint64 read, bool strict)
{
    const EntityDescriptor &entity = model.entity();
    std::vector<std::pair<int, StoreValue>> values;
    quint64 withheld = 0;
    size_t column = firstColumn;
    for (size_t i = 0; i < entity.properties.size(); ++i) {
        const auto &property = entity.properties[i];
        const quint64 bit = quint64(1) << i;
        if (property.kind == PropertyKind::toMany || (property.kind == PropertyKind::attribute && !(read & bit)))
            continue;
        // The column is used up before the mask is tested. If a value the record already holds
        // were skipped without this step, each later property would decode its neighbour's column.
        const SqlValue &value = columns[column++];
        if (!(model.m_unreadMask & bit))
            continue;
        try {
            values.emplace_back(int(i), property.fromSql(value));
        } catch (const StoreDecodingError &error) {
            const bool beyondLimits = error.code() == StoreDecodingErrorCode::valueBeyondLimits;
            if (strict && !beyondLimits) {
                storeLog().error(u"Skipping %1 row %2: attribute %3 does not decode (%4)", pub(entity.name),
                                 model.m_rowId, pub(property.name), pub(QString::fromUtf8(error.what())));
                return false;
            }
            storeLog().error(beyondLimits ? QStringView(u"Reading %1 row %2 without attribute %3, which is beyond the "
                                                        u"reading limits (%4); its stored value is kept")
                                          : QStringView(u"Reading %1 row %2 without attribute %3, which does not "
                                                        u"decode (%4); its stored value is kept"),
                             pub(entity.name), model.m_rowId, pub(property.name), pub(QString::fromUtf8(error.what())));
            values.emplace_back(int(i), property.standInValue());
            withheld |= bit;
        }
    }
    // Nothing is assigned until the whole row has been decoded, so a strict failure leaves the
    // record and its masks as they were.
    for (auto &[index, value] : values) {
        model.m_backing.value(index) = std::move(value);
        model.m_unreadMask &= ~(quint64(1) << index);
    }
    model.m_withheldMask |= withheld;
    return true;
}

// Leaves m_unreadMask empty whatever the store answers. A failed query is logged and then treated
// like a missing row.
void ModelContext::readUnread(const PersistentModel &model)
{
    std::optional<std::vector<SqlValue>> row;
    try {
        row = storedRow(model.entity(), model.m_rowId);
    } catch (const SqliteError &error) {
        storeLog().error(u"Reading the rest of %1 row %2 failed: %3", pub(model.entity().name), model.m_rowId,
                         pub(QString::fromUtf8(error.what())));
    }
    if (row) {
        // storedRow selects all columns, so the mask has to be full for the column count to agree,
        // even if a single value is wanted.
        readRemaining(model, *row, 1, ~quint64(0), false);
        return;
    }
    // Gone from the store (or unreadable now): the values read as absent, and
    // a save leaves their columns alone.
    const auto &properties = model.entity().properties;
    for (size_t i = 0; i < properties.size(); ++i) {
        if (model.m_unreadMask & (quint64(1) << i))
            model.m_backing.value(int(i)) = properties[i].standInValue();
    }
    model.m_withheldMask |= model.m_unreadMask;
    model.m_unreadMask = 0;
}

// Finds the members of a to-many list through the to-one column at the other end, in row id order.
// It works from stored rows, so a record that points here only by an unsaved change is not added.
// An `inverse` below zero gives an empty list.
std::vector<std::shared_ptr<PersistentModel>> ModelContext::loadMembers(const EntityDescriptor &entity, int inverse,
                                                                        qint64 ownerRowId)
{
    std::vector<std::shared_ptr<PersistentModel>> members;
    if (!ensureEntity(entity) || inverse < 0)
        return members;
    const QString sql = m_container.selectSql(entity) + QLatin1String(" WHERE ")
        + quotedName(entity.properties[size_t(inverse)].name) + QLatin1String(" = ? ORDER BY ") + rowIdColumn();
    auto &statement = database().prepared(sql);
    statement.bind(1, ownerRowId);
    const std::vector<std::vector<SqlValue>> rows = statement.readAllRows();
    members.reserve(rows.size());
    for (const auto &row : rows) {
        const qint64 rowId = std::get<qint64>(row[0]);
        auto model = registered(entity, rowId);
        // The SQL matched the stored link, but memory decides. A record stored under owner 5 and
        // moved to owner 7 without a save is still found when 5 is loaded, and is left out here.
        if (model) {
            // Changed in this context: it may point elsewhere now.
            if (model->m_deleted || model->linkRowId(inverse) != ownerRowId)
                continue;
        } else {
            model = materialise(entity, rowId, row, 1);
            if (!model)
                continue;
        }
        members.push_back(std::move(model));
    }
    return members;
}

// Looks a record up by its lasting identifier and returns it fully read, in contrast to resolve,
// which may hand out a record that a fetch read in part.
std::shared_ptr<PersistentModel> ModelContext::model(const PersistentIdentifier &id)
{
    // Row ids repeat between stores, so an identifier from another store is turned away before its
    // number is looked up.
    if (id.rowId <= 0 || id.storeIdentifier != storeIdentifier())
        return nullptr;
    const auto *entity = m_container.schema().entity(id.entityName);
    if (!entity)
        return nullptr;
    auto model = resolve(*entity, id.rowId);
    // Read only in part by a fetch: the rest is read now, so that a row whose
    // values do not decode is none here, as when it was never read (a row
    // gone meanwhile stays the record it was).
    if (model && model->m_unreadMask != 0) {
        // Strict reading leaves the record registered and unchanged when it fails; just this
        // lookup answers null.
        if (const auto row = storedRow(*entity, id.rowId); row && !readRemaining(*model, *row, 1, ~quint64(0), true))
            return nullptr;
    }
    return model;
}

namespace {
// Holds the sort keys of one record, so that each is taken once and not again for every
// comparison.
struct SortRow
{
    std::shared_ptr<PersistentModel> model;
    std::vector<SqlValue> keys;
    qint64 rowId;
};
} // namespace

// Counts stored rows by the integer in one column, typically the row id a to-one link points to.
// Column values 4, 4, 9 and NULL give {4: 2, 9: 1}. Unsaved changes are not counted, and
// `property` must be the index of a property that has a column.
std::unordered_map<qint64, qint64> ModelContext::countGrouped(const EntityDescriptor &entity, int property)
{
    if (!ensureEntity(entity))
        throw StoreError(StoreError::Code::queryFailed,
                         QStringLiteral("The store has no record class %1").arg(entity.name));
    const QString column = quotedName(entity.properties[size_t(property)].name);
    const QString sql = QLatin1String("SELECT ") + column + QLatin1String(", COUNT(*) FROM ") + quotedName(entity.name)
        + QLatin1String(" WHERE ") + column + QLatin1String(" IS NOT NULL GROUP BY ") + column;
    std::unordered_map<qint64, qint64> counts;
    try {
        auto &statement = database().prepared(sql);
        statement.bindAll({});
        for (const auto &row : statement.readAllRows()) {
            // SQLite columns can hold values of other types than declared; a group whose key is
            // not an integer is dropped.
            if (std::holds_alternative<qint64>(row[0]) && std::holds_alternative<qint64>(row[1]))
                counts[std::get<qint64>(row[0])] = std::get<qint64>(row[1]);
        }
    } catch (const SqliteError &error) {
        throw StoreError(StoreError::Code::queryFailed,
                         QStringLiteral("Counting %1 failed: %2").arg(entity.name, QString::fromUtf8(error.what())));
    }
    return counts;
}

namespace {

// WHERE, ORDER BY (the row id breaks ties) and LIMIT of a fetch. The limit is
// raised by the rows with unsaved changes, which may no longer qualify; a
// filter in code leaves the SQL unlimited.
void appendSelection(const EntityDescriptor &entity, const FetchRequest &request, qint64 storedPending, QString &sql,
                     std::vector<SqlValue> &bindings)
{
    if (request.predicate) {
        sql += QLatin1String(" WHERE ");
        request.predicate->appendSql(entity, sql, bindings);
    }
    // Each sort key may end in a comma because the row id column always follows. With no sort keys
    // the clause is the row id alone.
    sql += QLatin1String(" ORDER BY ");
    for (const auto &sort : request.sortBy) {
        sql += quotedName(entity.properties[size_t(sort.property)].name)
            + (sort.ascending ? QLatin1String(" ASC, ") : QLatin1String(" DESC, "));
    }
    sql += rowIdColumn();
    // With a limit of 10 and 3 stored rows changed in memory the SQL asks for 13: if none of the 3
    // qualifies any longer, 10 others remain. The binding goes in last, as its placeholder stands
    // after those of the predicate.
    if (request.fetchLimit && !request.filter) {
        sql += QLatin1String(" LIMIT ?");
        bindings.push_back(qint64(*request.fetchLimit + storedPending));
    }
}

} // namespace

// Reads just the row ids and builds no records, unless unsaved work on this class or a filter in
// code makes it necessary to look at the records themselves.
std::vector<PersistentIdentifier> ModelContext::identifiersOf(const EntityDescriptor &entity,
                                                              const FetchRequest &request)
{
    std::vector<PersistentIdentifier> identifiers;
    const bool pending = std::any_of(m_pendingOrder.begin(), m_pendingOrder.end(),
                                     [&](const auto &model) { return &model->entity() == &entity; });
    if (pending || request.filter) {
        for (const auto &model : fetchModels(entity, request))
            identifiers.push_back(model->persistentModelID());
        return identifiers;
    }
    if (!ensureEntity(entity))
        throw StoreError(StoreError::Code::queryFailed,
                         QStringLiteral("The store has no record class %1").arg(entity.name));
    QString sql = QLatin1String("SELECT ") + rowIdColumn() + QLatin1String(" FROM ") + quotedName(entity.name);
    std::vector<SqlValue> bindings;
    // Zero is right here: with any pending record of this class the branch above has already
    // returned, so the limit needs no margin.
    appendSelection(entity, request, 0, sql, bindings);
    try {
        auto &statement = database().prepared(sql);
        statement.bindAll(bindings);
        const QString store = storeIdentifier();
        for (const auto &row : statement.readAllRows()) {
            if (const auto *rowId = std::get_if<qint64>(&row.front()))
                identifiers.push_back({store, entity.name, *rowId});
        }
    } catch (const SqliteError &error) {
        throw StoreError(StoreError::Code::queryFailed,
                         QStringLiteral("Fetching %1 failed: %2").arg(entity.name, QString::fromUtf8(error.what())));
    }
    return identifiers;
}

// Lets SQLite count where it can. The sort order of the request plays no part in that case, as it
// cannot change a count.
qint64 ModelContext::countModels(const EntityDescriptor &entity, const FetchRequest &request)
{
    // Unsaved work on the class is matched in memory by a fetch; so is a
    // filter the SQL cannot express.
    const bool pending = std::any_of(m_pendingOrder.begin(), m_pendingOrder.end(),
                                     [&](const auto &model) { return &model->entity() == &entity; });
    if (pending || request.filter)
        return qint64(fetchModels(entity, request).size());
    if (!ensureEntity(entity))
        throw StoreError(StoreError::Code::queryFailed,
                         QStringLiteral("The store has no record class %1").arg(entity.name));
    QString sql = QLatin1String("SELECT COUNT(*) FROM ") + quotedName(entity.name);
    std::vector<SqlValue> bindings;
    if (request.predicate) {
        sql += QLatin1String(" WHERE ");
        request.predicate->appendSql(entity, sql, bindings);
    }
    qint64 count = 0;
    try {
        auto &statement = database().prepared(sql);
        statement.bindAll(bindings);
        const auto rows = statement.readAllRows();
        if (!rows.empty() && std::holds_alternative<qint64>(rows.front().front()))
            count = std::get<qint64>(rows.front().front());
    } catch (const SqliteError &error) {
        throw StoreError(StoreError::Code::queryFailed,
                         QStringLiteral("Counting %1 failed: %2").arg(entity.name, QString::fromUtf8(error.what())));
    }
    // COUNT(*) yields a single row, so a LIMIT in the SQL would not cap the number; it is capped
    // here. Twelve matches under a limit of 5 count as 5, and a negative limit counts as 0.
    return request.fetchLimit ? std::min(count, std::max<qint64>(0, *request.fetchLimit)) : count;
}

// Merges two sources: the stored rows the SQL selects, and the pending records of this class,
// judged by their values in memory. A changed record is taken from the second source alone. The
// filter, the sorting and the limit then work on the merged list, in that order.
std::vector<std::shared_ptr<PersistentModel>> ModelContext::fetchModels(const EntityDescriptor &entity,
                                                                        const FetchRequest &request)
{
    if (!ensureEntity(entity))
        throw StoreError(StoreError::Code::queryFailed,
                         QStringLiteral("The store has no record class %1").arg(entity.name));

    // Unsaved work on this record class: changed rows are matched in memory,
    // so the SQL may return up to that many rows that no longer qualify.
    std::vector<std::shared_ptr<PersistentModel>> pending;
    // New records are not counted, since they have no row that could use up a place in the SQL
    // limit.
    qint64 storedPending = 0;
    for (const auto &model : m_pendingOrder) {
        if (&model->entity() != &entity)
            continue;
        pending.push_back(model);
        if (!model->m_inserted)
            ++storedPending;
    }

    const quint64 read = request.propertiesToFetch.value_or(~quint64(0));
    // The same `read` mask goes to materialise and readRemaining below. If the two differed,
    // values would be decoded from the wrong columns.
    QString sql = m_container.selectSql(entity, unreadAttributes(entity, read));
    std::vector<SqlValue> bindings;
    appendSelection(entity, request, storedPending, sql, bindings);

    // Copied out in full before the first record is built, so that no later step depends on the
    // cached statement keeping its position.
    std::vector<std::vector<SqlValue>> rows;
    try {
        auto &statement = database().prepared(sql);
        statement.bindAll(bindings);
        rows = statement.readAllRows();
    } catch (const SqliteError &error) {
        throw StoreError(StoreError::Code::queryFailed,
                         QStringLiteral("Fetching %1 failed: %2").arg(entity.name, QString::fromUtf8(error.what())));
    }

    std::vector<std::shared_ptr<PersistentModel>> result;
    result.reserve(rows.size() + pending.size());
    for (const auto &row : rows) {
        const qint64 rowId = std::get<qint64>(row[0]);
        auto model = registered(entity, rowId);
        if (model) {
            if (model->m_deleted || model->m_changedMask != 0 || model->m_inserted)
                continue; // matched in memory below
            // Read in part before: the values this row holds are checked
            // as a fetch checks them.
            if ((model->m_unreadMask & read) != 0 && !readRemaining(*model, row, 1, read, true))
                continue;
        } else {
            model = materialise(entity, rowId, row, 1, read);
            if (!model)
                continue;
        }
        result.push_back(std::move(model));
    }
    bool merged = false;
    for (const auto &model : pending) {
        // A pending record without changed values went through the loop above like any stored row;
        // adding it here would list it twice.
        if (model->m_deleted || (!model->m_inserted && model->m_changedMask == 0))
            continue;
        if (!request.predicate || request.predicate->evaluate(*model)) {
            result.push_back(model);
            merged = true;
        }
    }
    // Runs after the merge, so unsaved records are filtered too, and before the limit, so rejected
    // records do not use up places.
    if (request.filter) {
        std::erase_if(result, [&](const auto &model) { return !request.filter(*model); });
    }
    // Rows straight from the SQL are in order already. Once pending records have been appended the
    // list is sorted again by the same keys, with the row id as the last one, as in
    // appendSelection.
    if (merged) {
        std::vector<SortRow> sortable;
        sortable.reserve(result.size());
        for (auto &model : result) {
            SortRow row{model, {}, model->m_rowId};
            for (const auto &sort : request.sortBy)
                row.keys.push_back(columnValue(*model, sort.property));
            sortable.push_back(std::move(row));
        }
        std::stable_sort(sortable.begin(), sortable.end(), [&](const SortRow &a, const SortRow &b) {
            for (size_t i = 0; i < request.sortBy.size(); ++i) {
                const int order = compareSqlValues(a.keys[i], b.keys[i]);
                if (order != 0)
                    return request.sortBy[i].ascending ? order < 0 : order > 0;
            }
            return a.rowId < b.rowId;
        });
        result.clear();
        for (auto &row : sortable)
            result.push_back(std::move(row.model));
    }
    // Cuts off what the raised SQL limit or the merged records brought in beyond the request. A
    // negative limit gives an empty result.
    if (request.fetchLimit && qint64(result.size()) > *request.fetchLimit)
        result.resize(size_t(std::max<qint64>(0, *request.fetchLimit)));
    return result;
}

void ModelContext::renumberPastStoredRows(const std::vector<PersistentModel *> &inserts)
{
    // New records were numbered when they were inserted. Another connection to
    // the same file (a second container, another process) may have stored rows
    // with those numbers since; inside the write transaction the numbers are
    // checked and, where taken, new records move past the stored rows.
    auto &database = m_container.database();
    // Works through `inserts` one class at a time and relies on save having sorted them, so that
    // records of a class stand next to each other.
    for (size_t first = 0; first < inserts.size();) {
        const EntityDescriptor &entity = inserts[first]->entity();
        size_t end = first;
        qint64 lowest = inserts[first]->m_rowId;
        while (end < inserts.size() && &inserts[end]->entity() == &entity)
            lowest = std::min(lowest, inserts[end++]->m_rowId);
        // max() over an empty table is NULL; coalesce turns it into 0, so the std::get below finds
        // an integer.
        const auto rows = database.query(QLatin1String("SELECT coalesce(max(") + rowIdColumn()
                                         + QLatin1String("), 0) FROM ") + quotedName(entity.name));
        const qint64 stored = std::get<qint64>(rows.front().front());
        // One collision moves the whole class. New records 8 and 9 with a highest stored row of 8
        // both get numbers above 8; with a highest stored row of 7 both stay. The identity map is
        // rekeyed along with them, or lookups by the new number would miss.
        if (stored >= lowest) {
            auto &registeredRows = m_registered[&entity];
            for (size_t i = first; i < end; ++i) {
                auto *model = inserts[i];
                registeredRows.erase(model->m_rowId);
                model->m_rowId = m_container.allocateRowIdAbove(entity, stored);
                registeredRows[model->m_rowId] = model->shared_from_this();
            }
        }
        first = end;
    }
}

namespace {
// A write that collides with a stored key (a unique combination or a row
// number): the same write can never succeed, unlike a busy or full store.
bool isKeyConflict(int sqliteCode)
{
    // Both are extended result codes. The plain SQLITE_CONSTRAINT matches neither, and other
    // constraint failures do not count as conflicts here.
    return sqliteCode == SQLITE_CONSTRAINT_UNIQUE || sqliteCode == SQLITE_CONSTRAINT_PRIMARYKEY;
}

// Whether an update that leaves out the properties in `leaveOut` still sets a column.
bool writesAColumn(const EntityDescriptor &entity, quint64 leaveOut)
{
    // An UPDATE needs at least one column to set, so save asks this before it builds one that
    // leaves properties out.
    for (size_t i = 0; i < entity.properties.size(); ++i) {
        if (entity.properties[i].hasColumn() && !(leaveOut & (quint64(1) << i)))
            return true;
    }
    return false;
}
} // namespace

// Sorts the pending records into inserts, updates and deletes, writes them in one transaction, and
// touches the records' own state only after the COMMIT. If anything fails before that, the pending
// work stays for another attempt, except after a key conflict.
void ModelContext::save()
{
    // Tested first, so that saving without changes is no error even in a read context or a store
    // that forbids saving.
    if (m_pending.empty())
        return;
    if (!m_container.configuration().allowsSave)
        throw StoreError(StoreError::Code::savingNotAllowed, QStringLiteral("This store does not allow saving"));
    if (m_connection)
        throw StoreError(StoreError::Code::savingNotAllowed, QStringLiteral("A read context does not save"));

    std::vector<PersistentModel *> inserts, updates, deletes;
    for (const auto &model : m_pendingOrder) {
        // A record inserted and deleted between two saves has no row and goes into none of the
        // lists; the loop after the COMMIT still releases it.
        if (model->m_deleted) {
            if (!model->m_inserted)
                deletes.push_back(model.get());
        } else if (model->m_inserted) {
            inserts.push_back(model.get());
        } else if (model->m_changedMask != 0) {
            updates.push_back(model.get());
        }
    }
    // Rows in id order keep the table's pages sequential.
    auto byEntityAndRow = [](const PersistentModel *a, const PersistentModel *b) {
        // Ordering by class first also gives renumberPastStoredRows the unbroken runs it needs.
        return &a->entity() != &b->entity() ? a->entity().name < b->entity().name : a->m_rowId < b->m_rowId;
    };
    std::sort(inserts.begin(), inserts.end(), byEntityAndRow);

    // Stands outside the try block: a failure here leaves before any transaction exists, with the
    // pending work untouched.
    m_container.checkStoreFile();
    std::set<const EntityDescriptor *> changed;
    auto &database = m_container.database();
    try {
        database.execute(QStringLiteral("BEGIN IMMEDIATE"));
        // Must come before the first INSERT, which binds m_rowId. The write lock taken by BEGIN
        // IMMEDIATE keeps other connections from storing further rows after the check.
        renumberPastStoredRows(inserts);
        int written = 0;
        // The columns of the properties in `leaveOut` are not read (a value
        // never read is not read for a save): they hold NULL.
        auto columnsOf = [](const PersistentModel &model, quint64 leaveOut, std::vector<SqlValue> &values) {
            values.clear();
            const auto &properties = model.entity().properties;
            for (size_t i = 0; i < properties.size(); ++i) {
                if (properties[i].hasColumn())
                    values.push_back(leaveOut & (quint64(1) << i) ? SqlValue{} : columnValue(model, int(i)));
            }
        };
        std::vector<SqlValue> values;
        for (auto *model : inserts) {
            auto &statement = database.prepared(m_container.insertSql(model->entity()));
            statement.bind(1, model->m_rowId);
            // Parameter 1 is the row id, so values[0] goes to parameter 2 and the rest follow in
            // property order.
            columnsOf(*model, 0, values);
            for (size_t i = 0; i < values.size(); ++i)
                statement.bind(int(i) + 2, values[i]);
            statement.step();
            changed.insert(&model->entity());
            m_container.reportSaveProgress(++written);
        }
        for (auto *model : updates) {
            // A value left out when the record was read is not overwritten
            // with the stand-in the record holds, nor one it never read.
            const quint64 keep = (model->m_withheldMask | model->m_unreadMask) & ~model->m_changedMask;
            // Suppose property 2 was withheld and property 3 is unread, and the caller has since
            // set property 2. The masks 0b0100 and 0b1000 minus the changed 0b0100 leave keep =
            // 0b1000: property 2 is written and property 3 stays as stored.
            if (keep != 0 && !writesAColumn(model->entity(), keep))
                continue;
            auto &statement = database.prepared(keep == 0 ? m_container.updateSql(model->entity())
                                                          : m_container.updateSql(model->entity(), keep));
            columnsOf(*model, keep, values);
            // Two counters, because `values` has an entry for each column while the statement has
            // parameters only for those it sets. With three columns and the middle one kept,
            // values[0] goes to parameter 1, values[2] to parameter 2 and the row id to parameter
            // 3.
            int position = 0;
            for (size_t i = 0, value = 0; i < model->entity().properties.size(); ++i) {
                if (!model->entity().properties[i].hasColumn())
                    continue;
                if (!(keep & (quint64(1) << i)))
                    statement.bind(++position, values[value]);
                ++value;
            }
            statement.bind(position + 1, model->m_rowId);
            statement.step();
            changed.insert(&model->entity());
            m_container.reportSaveProgress(++written);
        }
        // Deletes run last, so records that were unlinked from a deleted one have been updated by
        // the time its row goes.
        for (auto *model : deletes) {
            auto &statement = database.prepared(QLatin1String("DELETE FROM ") + quotedName(model->entity().name)
                                                + QLatin1String(" WHERE ") + rowIdColumn() + QLatin1String(" = ?"));
            statement.bind(1, model->m_rowId);
            statement.step();
            changed.insert(&model->entity());
            m_container.reportSaveProgress(++written);
        }
        // Still inside the transaction: an exception from a participant undoes the record writes
        // as well.
        m_container.runSaveParticipants();
        database.execute(QStringLiteral("COMMIT"));
    } catch (const std::exception &error) {
        // A failure of this ROLLBACK is swallowed, so that the error reported below is the one
        // that stopped the save.
        try {
            database.execute(QStringLiteral("ROLLBACK"));
        } catch (const SqliteError &) {
            // The transaction may already be gone (SQLite rolls back on some errors).
        }
        QString outcome = QStringLiteral("nothing was written");
        // A row the store refuses for what it holds (its key is stored
        // already) is refused by every later save as well: kept pending it
        // would fail each save of this context from now on. The unsaved work
        // goes, and the context is as the store has it.
        const auto *refusal = dynamic_cast<const SqliteError *>(&error);
        if (refusal && isKeyConflict(refusal->code())) {
            // The SQL ROLLBACK has to be behind us here, because rollback() reads the rows again
            // on the same connection and would otherwise see the writes of the refused save.
            try {
                rollback();
                outcome = QStringLiteral("nothing was written and the unsaved changes were discarded");
            } catch (const StoreError &discarding) {
                storeLog().error(u"Discarding the changes of a refused save failed: %1", pub(discarding.message()));
            }
        }
        throw StoreError(StoreError::Code::saveFailed,
                         QStringLiteral("Saving to %1 failed; %2: %3")
                             .arg(m_container.storeDescription(), outcome, QString::fromUtf8(error.what())));
    }

    // The data is committed from here on; what follows brings the records and the identity map
    // into line with it.
    m_container.noteStoreFileSaved();
    for (auto &model : m_pendingOrder) {
        // Links made before their target had its final row id (linked before
        // insertion, or moved past rows another handle stored) learn it now,
        // while this save still holds every record it wrote.
        if (!model->m_deleted)
            model->rememberLinkRowIds();
        if (model->m_deleted) {
            auto byEntity = m_registered.find(&model->entity());
            if (byEntity != m_registered.end())
                byEntity->second.erase(model->m_rowId);
            model->m_context = nullptr;
        }
        model->m_inserted = false;
        // Needs m_changedMask before it is reset. A withheld property that was just written now
        // holds its real value, while the others stay protected from later updates.
        model->m_withheldMask &= ~model->m_changedMask;
        model->m_changedMask = 0;
    }
    m_pending.clear();
    m_pendingOrder.clear();
    // Follows the clearing of the pending containers, whose shared pointers would keep saved
    // records from counting as expired.
    dropExpiredRegistrations(false);

    // Going through the schema and not through `changed` gives the names in schema order, since
    // the set is ordered by address.
    QStringList names;
    for (const auto *entity : m_container.schema().entities()) {
        if (changed.contains(entity))
            names.append(entity->name);
    }
    // Sent last, when nothing is pending any more, so a listener that comes back to this context
    // finds it settled. A save that wrote no row sends nothing.
    if (!names.isEmpty())
        m_container.notifySaved(names);
}

// Cuts a record off from the context without touching its values. It does not take the record out
// of the pending containers; rollback has emptied those before it calls this.
void ModelContext::forget(PersistentModel &model)
{
    auto byEntity = m_registered.find(&model.entity());
    if (byEntity != m_registered.end())
        byEntity->second.erase(model.m_rowId);
    model.m_context = nullptr;
    model.m_changedMask = 0;
}

// Reads the whole row again and replaces every value, including ones a fetch had left unread.
// Throws StoreError if the query itself fails.
void ModelContext::restoreStored(PersistentModel &model)
{
    const EntityDescriptor &entity = model.entity();
    std::vector<std::vector<SqlValue>> rows;
    try {
        rows = database().query(m_container.selectSql(entity) + QLatin1String(" WHERE ") + rowIdColumn()
                                    + QLatin1String(" = ?"),
                                {model.m_rowId});
    } catch (const SqliteError &error) {
        throw StoreError(
            StoreError::Code::queryFailed,
            QStringLiteral("Reading %1 again failed: %2").arg(entity.name, QString::fromUtf8(error.what())));
    }
    quint64 withheld = 0;
    std::optional<BackingData> data;
    // readRow gives nothing for a row that does not decode, so such a row ends up in the same
    // branch as a missing one.
    if (!rows.empty())
        data = readRow(entity, model.m_rowId, rows.front(), 1, ~quint64(0), withheld);
    if (!data) {
        // Removed (or made unreadable) elsewhere since it was read.
        model.m_deleted = true;
        forget(model);
        return;
    }
    // Brings a record back whose deletion was never saved. All masks are set afresh, as each value
    // now comes from the row just read.
    model.m_deleted = false;
    model.m_changedMask = 0;
    model.m_withheldMask = withheld;
    model.m_unreadMask = 0;
    // To-many values come from BackingData::empty and not from the row, so the lists of this
    // record are replaced as well.
    for (int i = 0; i < data->count(); ++i)
        model.m_registrar.withMutation(&model, i, [&] { model.m_backing.value(i) = std::move(data->value(i)); });
}

// For callers that do not want failed work kept for another attempt. After a key conflict save has
// normally discarded it already, and the second rollback finds nothing pending and returns.
void ModelContext::saveOrRollBack()
{
    try {
        save();
    } catch (const StoreError &) {
        try {
            rollback();
        } catch (const StoreError &error) {
            storeLog().error(u"Discarding the unsaved work after a failed save failed too: %1", pub(error.message()));
        }
        // Rethrows the error of the save. The handler for a failed rollback has ended by then, so
        // that error is logged but does not take its place.
        throw;
    }
}

// Restores records from the store one by one, then resets the relationship lists in the identity
// map that the discarded work may have altered.
void ModelContext::rollback()
{
    if (m_pending.empty())
        return;
    std::vector<std::shared_ptr<PersistentModel>> pending;
    // Swapped out before any record is restored, so the list being walked cannot change if a
    // record is noted as changed on the way.
    pending.swap(m_pendingOrder);
    m_pending.clear();

    std::set<const EntityDescriptor *> touched;
    for (const auto &model : pending) {
        touched.insert(&model->entity());
        // A discarded insertion leaves the context altogether. With its flags and its context
        // cleared, insert accepts the same object again later.
        if (model->m_inserted) {
            model->m_inserted = false;
            model->m_deleted = false;
            forget(*model);
        } else {
            restoreStored(*model);
        }
    }
    // Loaded lists of related records may hold a discarded insertion or miss
    // a discarded deletion: they load again from the store when next read.
    for (auto &[entity, rows] : m_registered) {
        const auto &properties = entity->properties;
        for (auto &[rowId, weak] : rows) {
            const auto model = weak.lock();
            if (!model)
                continue;
            for (size_t i = 0; i < properties.size(); ++i) {
                // Only lists whose members belong to a class with discarded work are reset; other
                // loaded lists are still right and keep their records.
                if (properties[i].kind != PropertyKind::toMany || !touched.contains(&properties[i].target()))
                    continue;
                auto &link = std::get<ToManyLink>(model->m_backing.value(int(i)));
                if (link.loaded)
                    model->m_registrar.withMutation(model.get(), int(i), [&link] { link = ToManyLink{}; });
            }
        }
    }
    // Swept regardless of the threshold, which also starts both counters afresh.
    dropExpiredRegistrations(true);
}

// The threshold is the larger of 256 and the live count of the last walk. After a walk that left
// 1000 live records the next one waits for 1000 registrations; after one that left 10 it waits for
// 256.
void ModelContext::dropExpiredRegistrations(bool always)
{
    // Walking the whole identity map after every save cost more than the
    // save itself once a caller held many records (a re-index holds every
    // segment and saves every few hundred): it is walked once as many
    // records joined as were live at the last walk, which keeps the dead
    // entries below the live ones.
    if (!always && m_registeredSinceSweep < std::max<std::size_t>(256, m_liveAtLastSweep))
        return;
    // Counted after the expired entries have gone, so it is the true size of the map and sets the
    // distance to the next walk.
    std::size_t live = 0;
    for (auto &[entity, rows] : m_registered) {
        std::erase_if(rows, [](const auto &entry) { return entry.second.expired(); });
        live += rows.size();
    }
    m_liveAtLastSweep = live;
    m_registeredSinceSweep = 0;
}

} // namespace Corvane
