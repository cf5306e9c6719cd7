/*
 * Stores vectors in column-ordered blocks and computes their cosine against a query. Both append
 * methods get a column start from slot(), write components kBlockRows floats apart, and push key
 * and norm last, since m_keys.size() is the new row's index until then. scores() walks the same
 * layout and divides by the stored norms.
 */
#include "Platform/Embeddings/EmbeddingMatrix.h"

#include <QtEndian>

#include <array>
#include <cmath>

namespace Corvane {

EmbeddingMatrix::EmbeddingMatrix(int dimensions)
    : m_dimensions(std::max(0, dimensions))
{
}

std::size_t EmbeddingMatrix::byteSize() const
{
    // Blocks count in full even when partly filled: 65 rows of 512 components take two blocks,
    // 262144 bytes.
    return m_blocks.size() * kBlockRows * std::size_t(m_dimensions) * sizeof(float) + m_keys.capacity() * sizeof(qint64)
        + m_norms.capacity() * sizeof(double);
}

float *EmbeddingMatrix::slot(std::size_t row)
{
    const std::size_t block = row / kBlockRows;
    // Rows arrive one at a time, so at most one block is missing. Row 70 lands in block 1 at
    // offset 6, with component d at 6 + d * 64.
    if (block == m_blocks.size())
        m_blocks.push_back(std::make_unique<float[]>(kBlockRows * std::size_t(m_dimensions)));
    return m_blocks[block].get() + row % kBlockRows;
}

void EmbeddingMatrix::append(qint64 key, std::span<const float> values)
{
    float *column = slot(m_keys.size());
    // The length as the scan over stored blobs summed it: in double, in order.
    double squares = 0.0;
    for (int d = 0; d < m_dimensions; ++d) {
        // A short span is padded with zeros and extra values are ignored.
        const float v = d < int(values.size()) ? values[std::size_t(d)] : 0.0f;
        column[std::size_t(d) * kBlockRows] = v;
        squares += double(v) * double(v);
    }
    m_keys.push_back(key);
    m_norms.push_back(std::sqrt(squares));
}

void EmbeddingMatrix::appendLittleEndian(qint64 key, const char *bytes)
{
    float *column = slot(m_keys.size());
    const auto *data = reinterpret_cast<const uchar *>(bytes);
    double squares = 0.0;
    for (int d = 0; d < m_dimensions; ++d) {
        // Reads through a byte pointer, so the blob needs no float alignment, but it must hold 4 *
        // m_dimensions bytes.
        const float v = qFromLittleEndian<float>(data + std::size_t(d) * 4);
        column[std::size_t(d) * kBlockRows] = v;
        squares += double(v) * double(v);
    }
    m_keys.push_back(key);
    m_norms.push_back(std::sqrt(squares));
}

void EmbeddingMatrix::clear()
{
    // Assigning fresh vectors releases the storage, which vector::clear() would keep; m_dimensions
    // stays, so rows can be appended again.
    m_keys = std::vector<qint64>();
    m_norms = std::vector<double>();
    m_blocks = std::vector<std::unique_ptr<float[]>>();
}

std::vector<double> EmbeddingMatrix::scores(std::span<const float> query) const
{
    std::vector<double> result(m_keys.size(), 0.0);
    if (int(query.size()) != m_dimensions || m_keys.empty())
        return result;

    double queryNorm = 0.0;
    std::vector<int> used;
    for (int d = 0; d < m_dimensions; ++d) {
        const double q = query[std::size_t(d)];
        queryNorm += q * q;
        // A zero component adds an exact zero to every dot product (NaN is
        // not zero and still spoils the scores it touches).
        if (q != 0.0)
            used.push_back(d);
    }
    queryNorm = std::sqrt(queryNorm);

    std::array<double, kBlockRows> dots{};
    for (std::size_t block = 0; block < m_blocks.size(); ++block) {
        const std::size_t first = block * kBlockRows;
        // The last block may be partly filled: with 70 rows, block 1 starts at row 64 and has 6.
        const std::size_t rows = std::min(kBlockRows, m_keys.size() - first);
        dots.fill(0.0);
        const float *values = m_blocks[block].get();
        for (const int d : used) {
            const double q = query[std::size_t(d)];
            const float *column = values + std::size_t(d) * kBlockRows;
            for (std::size_t r = 0; r < rows; ++r)
                dots[r] += q * double(column[r]);
        }
        for (std::size_t r = 0; r < rows; ++r) {
            const double d = queryNorm * m_norms[first + r];
            // The comparison is also false for a NaN length, so that row scores 0 too.
            const double score = d > 0.0 ? dots[r] / d : 0.0;
            result[first + r] = std::isfinite(score) ? score : 0.0;
        }
    }
    return result;
}

} // namespace Corvane
