#pragma once

// Many vectors of one length in memory, scored against a query vector by
// cosine similarity: the working copy of a semantic index.
//
// Rows are kept in blocks of kBlockRows, each block stored by column, so a
// query walks memory in order and skips the columns where the query is zero
// (a sparse query, as our hashed n-gram embedding gives, reads only the few
// columns it uses). Blocks are small enough (128 KB at 512 components) that
// adding a row writes within one block held in cache. Every row keeps a caller's key (a store row) and its
// length, computed once when it is added.
//
// Scores are exactly those of EmbeddingService's cosine: the dot product is
// summed in double precision in component order, and a product with a zero
// query component adds nothing; a row or query of length 0, or a score that
// is not finite, scores 0.
//
// Not thread-safe; plain data, movable.

#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace Corvane {

class EmbeddingMatrix
{
public:
    static constexpr std::size_t kBlockRows = 64;

    explicit EmbeddingMatrix(int dimensions = 0);

    int dimensions() const { return m_dimensions; }
    std::size_t rowCount() const { return m_keys.size(); }
    qint64 key(std::size_t row) const { return m_keys[row]; }
    // Bytes held for the vectors and their keys and lengths.
    std::size_t byteSize() const;

    // Adds a row; `values` must hold dimensions() floats (little-endian
    // float32 from a stored blob, read as they are).
    void append(qint64 key, std::span<const float> values);
    void appendLittleEndian(qint64 key, const char *bytes);
    void clear();

    // The cosine of `query` (dimensions() long) with every row, in row order.
    std::vector<double> scores(std::span<const float> query) const;

private:
    float *slot(std::size_t row);

    int m_dimensions = 0;
    std::vector<qint64> m_keys;
    std::vector<double> m_norms;
    std::vector<std::unique_ptr<float[]>> m_blocks;
};

} // namespace Corvane
