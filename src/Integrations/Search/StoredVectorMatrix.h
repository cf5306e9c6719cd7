#pragma once

// The stored segment embeddings of one model version, held in memory as one
// matrix so that a semantic query scores every vector without reading the
// store. Loaded on first use, in stored order (row id), and brought up to
// date before every query at the cost of two one-row look-ups:
// - rows added since (a higher row id) are read and appended;
// - a row changed or deleted since (the store counts those in a trigger, on
//   any connection) makes the next refresh read everything again.
// Only rows whose vector holds exactly `dimensions` floats (a blob of another
// length is never comparable with the query) and of the given model version
// are kept.
//
// refresh() runs on the main thread (it reads through the container's
// connection) and throws SqliteError when the store fails; the copy is then
// dropped and the next refresh starts over. The first whole read of a large
// library is the slow part, so a caller may make it with read() on a worker
// thread through a connection of its own and hand the result to adopt().

#include "Platform/Embeddings/EmbeddingMatrix.h"

#include <QString>

namespace Corvane {

class SqliteDatabase;

class StoredVectorMatrix
{
public:
    // Every stored row of one model version, as one read transaction saw it.
    struct Snapshot
    {
        EmbeddingMatrix matrix;
        QString modelVersion;
        qint64 generation = -1;
        qint64 readUpTo = 0;
    };

    // Reads a whole snapshot through `database`, a connection the caller
    // owns (any thread). Throws SqliteError.
    static Snapshot read(SqliteDatabase &database, const QString &modelVersion, int dimensions);

    // Whether the next refresh would read everything again: nothing held
    // yet, another version or length, or a row changed or deleted since.
    bool needsFullLoad(SqliteDatabase &database, const QString &modelVersion, int dimensions);
    // Holds `snapshot`; the next refresh appends what was stored after it,
    // or reads everything again when rows changed since it was read.
    void adopt(Snapshot snapshot);

    void refresh(SqliteDatabase &database, const QString &modelVersion, int dimensions);

    const EmbeddingMatrix &matrix() const { return m_matrix; }
    // How many times the whole matrix was read (tests check that appends
    // and unchanged stores do not reload).
    int fullLoadCount() const { return m_fullLoads; }
    int adoptedCount() const { return m_adopted; }

private:
    bool isStale(qint64 generation, const QString &modelVersion, int dimensions) const;

    EmbeddingMatrix m_matrix;
    QString m_modelVersion;
    bool m_loaded = false;
    qint64 m_generation = -1;
    qint64 m_readUpTo = 0; // the highest row id the copy has looked at
    int m_fullLoads = 0;
    int m_adopted = 0;
};

} // namespace Corvane
