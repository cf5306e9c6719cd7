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
    statement.reset();
    return value;
}

} // namespace

void StoredVectorMatrix::refresh(SqliteDatabase &database, const QString &modelVersion, int dimensions)
{
    try {
        const qint64 generation = singleInteger(database,
                                                QLatin1String("SELECT \"generation\" FROM ")
                                                    + quotedName(CorvaneSchemaV4::embeddingChangesTable())
                                                    + QLatin1String(" WHERE \"id\" = 1"));
        const qint64 newest = singleInteger(database, QStringLiteral(R"(SELECT max("_pk") FROM "SegmentEmbedding")"));
        if (!m_loaded || generation != m_generation || modelVersion != m_modelVersion
            || dimensions != m_matrix.dimensions()) {
            m_matrix = EmbeddingMatrix(dimensions);
            m_modelVersion = modelVersion;
            m_generation = generation;
            m_readUpTo = 0;
            m_loaded = true;
            ++m_fullLoads;
        }
        if (newest > m_readUpTo) {
            appendRows(database, m_readUpTo, newest);
            m_readUpTo = newest;
        }
    } catch (...) {
        m_matrix.clear();
        m_loaded = false;
        throw;
    }
}

void StoredVectorMatrix::appendRows(SqliteDatabase &database, qint64 after, qint64 upTo)
{
    // Row id order is stored order: equal scores keep it.
    auto &rows = database.prepared(QStringLiteral(R"(SELECT "_pk", "vector" FROM "SegmentEmbedding" )"
                                                  R"(WHERE "_pk" > ? AND "_pk" <= ? AND "modelVersion" = ? )"
                                                  R"(ORDER BY "_pk")"));
    rows.bind(1, after);
    rows.bind(2, upTo);
    rows.bind(3, m_modelVersion);
    const qsizetype bytes = qsizetype(m_matrix.dimensions()) * 4;
    try {
        while (rows.step()) {
            const SqlValue value = rows.column(1);
            const auto *blob = std::get_if<QByteArray>(&value);
            // A blob with a few bytes more than whole floats reads as its
            // whole floats, as the query always did.
            if (!blob || bytes == 0 || blob->size() / 4 * 4 != bytes)
                continue;
            m_matrix.appendLittleEndian(rows.columnInt(0), blob->constData());
        }
    } catch (...) {
        rows.reset();
        throw;
    }
    rows.reset();
}

} // namespace Corvane
