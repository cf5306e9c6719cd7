/*
 * Keeps one model's stored vectors in memory and reads as few rows as it can to stay current. It
 * is filled either by read(), whose snapshot adopt() moves in, or by refresh(), which works in
 * place. The matrix counts as current for one generation, model version and dimension count; a
 * change in one of them calls for a full load. Otherwise rows beyond m_readUpTo are simply
 * appended.
 */
#include "Integrations/Search/StoredVectorMatrix.h"

#include "Persistence/CorvaneSchemaV4.h"
#include "Platform/Store/SqlNames.h"
#include "Platform/Store/SqliteDatabase.h"

namespace Corvane {

namespace {

qint64 singleInteger(SqliteDatabase &database, const QString &sql)
{
    auto &statement = database.prepared(sql);
    qint64 value = 0;
    if (statement.step())
        value = statement.columnInt(0);
    // The prepared statement outlives this call; left without a reset it would keep its read open.
    statement.reset();
    return value;
}

qint64 storedGeneration(SqliteDatabase &database)
{
    return singleInteger(database,
                         QLatin1String("SELECT \"generation\" FROM ")
                             + quotedName(CorvaneSchemaV4::embeddingChangesTable())
                             + QLatin1String(" WHERE \"id\" = 1"));
}

qint64 newestRow(SqliteDatabase &database)
{
    return singleInteger(database, QStringLiteral(R"(SELECT max("_pk") FROM "SegmentEmbedding")"));
}

void appendRows(SqliteDatabase &database, EmbeddingMatrix &matrix, const QString &modelVersion, qint64 after,
                qint64 upTo)
{
    // Row id order is stored order: equal scores keep it.
    auto &rows = database.prepared(QStringLiteral(R"(SELECT "_pk", "vector" FROM "SegmentEmbedding" )"
                                                  R"(WHERE "_pk" > ? AND "_pk" <= ? AND "modelVersion" = ? )"
                                                  R"(ORDER BY "_pk")"));
    // The range leaves out `after` and includes `upTo`: 40 and 43 read rows 41 to 43, so
    // successive calls neither repeat nor skip a row.
    rows.bind(1, after);
    rows.bind(2, upTo);
    rows.bind(3, modelVersion);
    // Four bytes per float. For 3 dimensions that is 12: a blob of 14 bytes rounds down to 12 and
    // is taken, one of 11 or 16 is skipped.
    const qsizetype bytes = qsizetype(matrix.dimensions()) * 4;
    try {
        while (rows.step()) {
            const SqlValue value = rows.column(1);
            const auto *blob = std::get_if<QByteArray>(&value);
            // A blob with a few bytes more than whole floats reads as its
            // whole floats, as the query always did.
            if (!blob || bytes == 0 || blob->size() / 4 * 4 != bytes)
                continue;
            matrix.appendLittleEndian(rows.columnInt(0), blob->constData());
        }
    } catch (...) {
        rows.reset();
        throw;
    }
    rows.reset();
}

} // namespace

StoredVectorMatrix::Snapshot StoredVectorMatrix::read(SqliteDatabase &database, const QString &modelVersion,
                                                      int dimensions)
{
    Snapshot snapshot{EmbeddingMatrix(dimensions), modelVersion, -1, 0};
    // One read transaction: the generation, the newest row and the rows are
    // what one moment of the store held, whatever other connections write.
    database.execute(QStringLiteral("BEGIN"));
    try {
        snapshot.generation = storedGeneration(database);
        snapshot.readUpTo = newestRow(database);
        appendRows(database, snapshot.matrix, modelVersion, 0, snapshot.readUpTo);
    } catch (...) {
        try {
            database.execute(QStringLiteral("ROLLBACK"));
        } catch (...) {
            // The read's own error says more; the connection closes anyway.
        }
        throw;
    }
    database.execute(QStringLiteral("COMMIT"));
    return snapshot;
}

bool StoredVectorMatrix::isStale(qint64 generation, const QString &modelVersion, int dimensions) const
{
    // A matrix that was never filled, or was dropped after a failed refresh(), is stale whatever
    // the other values say.
    return !m_loaded || generation != m_generation || modelVersion != m_modelVersion
        || dimensions != m_matrix.dimensions();
}

bool StoredVectorMatrix::needsFullLoad(SqliteDatabase &database, const QString &modelVersion, int dimensions)
{
    // New rows under an unchanged generation do not ask for a full load, as refresh() can append
    // them.
    return isStale(storedGeneration(database), modelVersion, dimensions);
}

void StoredVectorMatrix::adopt(Snapshot snapshot)
{
    m_matrix = std::move(snapshot.matrix);
    m_modelVersion = std::move(snapshot.modelVersion);
    m_generation = snapshot.generation;
    // Rows stored after the snapshot was read lie beyond this mark, so the next refresh() adds
    // them.
    m_readUpTo = snapshot.readUpTo;
    m_loaded = true;
    ++m_adopted;
}

void StoredVectorMatrix::refresh(SqliteDatabase &database, const QString &modelVersion, int dimensions)
{
    try {
        const qint64 generation = storedGeneration(database);
        const qint64 newest = newestRow(database);
        if (isStale(generation, modelVersion, dimensions)) {
            m_matrix = EmbeddingMatrix(dimensions);
            m_modelVersion = modelVersion;
            m_generation = generation;
            // Back to 0, so that the append below starts at the first row. With the mark at 120
            // and the newest row 125, a current matrix reads 121 to 125, a stale one everything up
            // to 125.
            m_readUpTo = 0;
            m_loaded = true;
            ++m_fullLoads;
        }
        if (newest > m_readUpTo) {
            appendRows(database, m_matrix, m_modelVersion, m_readUpTo, newest);
            m_readUpTo = newest;
        }
    } catch (...) {
        // The append may have stopped partway, with m_readUpTo not yet moved; trying again from
        // there would add the same rows twice. Dropping everything makes the next call load in
        // full.
        m_matrix.clear();
        m_loaded = false;
        throw;
    }
}

} // namespace Corvane
