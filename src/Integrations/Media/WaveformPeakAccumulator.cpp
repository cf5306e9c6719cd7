/*
 * Folds sample chunks into per-bucket maxima for several possible bucket sizes at once, then
 * scales the set whose size matches the final count. Chunks must arrive in stream order, because
 * the running total gives each sample its position.
 */
#include "Integrations/Media/WaveformPeakAccumulator.h"

#include <algorithm>

namespace Corvane {

namespace {

// How far the real bucket size may stray from the predicted one and still be
// computed in one pass. Container durations are exact to a few milliseconds,
// which moves B by at most one or two.
constexpr int64_t kCandidateSpread = 4;

uint16_t magnitude(int16_t s)
{
    return s == INT16_MIN ? uint16_t(32767) : uint16_t(s < 0 ? -s : s);
}

} // namespace

WaveformPeakAccumulator::WaveformPeakAccumulator(int bucketCount, std::optional<int64_t> expectedTotal, TotalKind kind)
    : m_bucketCount(bucketCount)
{
    // With no candidates, add() still counts samples but result() is empty, which leaves the
    // caller a total for an exact pass.
    if (!expectedTotal || bucketCount < 1)
        return;
    // An estimate of 48000 samples for 100 buckets predicts 480 and tracks sizes 476 to 484.
    const int64_t predicted = std::max<int64_t>(1, *expectedTotal / bucketCount);
    const int64_t spread = kind == TotalKind::Exact ? 0 : kCandidateSpread;
    for (int64_t b = std::max<int64_t>(1, predicted - spread); b <= predicted + spread; ++b)
        m_candidates.push_back({b, std::vector<uint16_t>(size_t(bucketCount), 0)});
}

void WaveformPeakAccumulator::add(const int16_t *samples, size_t count)
{
    if (count == 0)
        return;
    m_magnitudes.resize(count);
    std::transform(samples, samples + count, m_magnitudes.begin(), magnitude);

    const int64_t chunkStart = m_total;
    const int64_t chunkEnd = chunkStart + int64_t(count);
    for (Candidate &c : m_candidates) {
        // Stops at the end of the last bucket, which keeps the index below m_bucketCount.
        const int64_t limit = std::min<int64_t>(chunkEnd, c.bucketSize * m_bucketCount);
        for (int64_t pos = chunkStart; pos < limit;) {
            const int64_t bucket = pos / c.bucketSize;
            const int64_t runEnd = std::min(limit, (bucket + 1) * c.bucketSize);
            const auto first = m_magnitudes.begin() + (pos - chunkStart);
            const auto last = m_magnitudes.begin() + (runEnd - chunkStart);
            const uint16_t peak = *std::max_element(first, last);
            // A bucket can span chunks, so its earlier peak is merged. With size 4 and a chunk
            // covering samples 2 to 7, the runs are 2 to 3 in bucket 0 and 4 to 7 in bucket 1.
            c.peaks[size_t(bucket)] = std::max(c.peaks[size_t(bucket)], peak);
            pos = runEnd;
        }
    }
    m_total = chunkEnd;
}

std::optional<QByteArray> WaveformPeakAccumulator::result() const
{
    // Must use the same division as the constructor. For 100 buckets, 48250 samples give 482,
    // while 48700 give 487, outside a window of 476 to 484.
    const int64_t actual = std::max<int64_t>(1, m_total / std::max(1, m_bucketCount));
    for (const Candidate &c : m_candidates) {
        if (c.bucketSize == actual)
            return scale(c.peaks);
    }
    return std::nullopt;
}

QByteArray WaveformPeakAccumulator::reduce(const std::vector<int16_t> &samples, int bucketCount)
{
    WaveformPeakAccumulator exact(bucketCount, int64_t(samples.size()), TotalKind::Exact);
    exact.add(samples.data(), samples.size());
    return exact.result().value_or(QByteArray());
}

QByteArray WaveformPeakAccumulator::scale(const std::vector<uint16_t> &peaks)
{
    uint32_t divisor = peaks.empty() ? 0 : *std::max_element(peaks.begin(), peaks.end());
    // Avoids dividing by zero on silence, which stays all zeros. Peaks 100 and 200 become 127 and
    // 255.
    if (divisor < 2)
        divisor = 1;
    QByteArray out(qsizetype(peaks.size()), Qt::Uninitialized);
    for (size_t i = 0; i < peaks.size(); ++i)
        out[qsizetype(i)] = char(uint8_t(std::min<uint32_t>(255, uint32_t(peaks[i]) * 255 / divisor)));
    return out;
}

} // namespace Corvane
