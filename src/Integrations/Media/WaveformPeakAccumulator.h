#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

namespace Corvane {

// Reduces a stream of 16-bit mono samples to `bucketCount` peak bytes:
// bucket size B = total / N (at least 1), bucket i covers samples
// [i*B, min(i*B+B, total)), its peak is the largest magnitude (-32768 counts as
// 32767), samples from N*B on are ignored, and the bytes are scaled so the
// loudest bucket is 255.
//
// B depends on the total sample count, which is only known at the end. To keep
// memory bounded without holding every sample, the accumulator tracks the
// peaks for a small window of bucket sizes around the size the container's
// duration predicts. When the real size falls in that window the result is
// exact after one pass; otherwise `result()` is empty and the caller decodes
// again with the now-known total (TotalKind::Exact: one candidate).
class WaveformPeakAccumulator
{
public:
    enum class TotalKind { Estimate, Exact };

    WaveformPeakAccumulator(int bucketCount, std::optional<int64_t> expectedTotal,
                            TotalKind kind = TotalKind::Estimate);

    void add(const int16_t *samples, size_t count);
    int64_t total() const { return m_total; }

    // The peak bytes, or nothing when the actual bucket size was not tracked.
    std::optional<QByteArray> result() const;

    // The same reduction over samples held in memory (for tests and short clips).
    static QByteArray reduce(const std::vector<int16_t> &samples, int bucketCount);

private:
    struct Candidate
    {
        int64_t bucketSize;
        std::vector<uint16_t> peaks;
    };

    static QByteArray scale(const std::vector<uint16_t> &peaks);

    int m_bucketCount;
    int64_t m_total = 0;
    std::vector<Candidate> m_candidates;
    std::vector<uint16_t> m_magnitudes; // scratch for one chunk
};

} // namespace Corvane
