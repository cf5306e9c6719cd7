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
// Main thread only (it reads through the container's connection). refresh()
// throws SqliteError when the store fails; the copy is then dropped and the
// next refresh starts over.

#include "Platform/Embeddings/EmbeddingMatrix.h"

#include <QString>

namespace Corvane {

class SqliteDatabase;

class StoredVectorMatrix
{
public:
    void refresh(SqliteDatabase &database, const QString &modelVersion, int dimensions);

    const EmbeddingMatrix &matrix() const { return m_matrix; }
    // How many times the whole matrix was read (tests check that appends
    // and unchanged stores do not reload).
    int fullLoadCount() const { return m_fullLoads; }

private:
    void appendRows(SqliteDatabase &database, qint64 after, qint64 upTo);

    EmbeddingMatrix m_matrix;
    QString m_modelVersion;
    bool m_loaded = false;
    qint64 m_generation = -1;
    qint64 m_readUpTo = 0; // the highest row id the copy has looked at
    int m_fullLoads = 0;
};

} // namespace Corvane
