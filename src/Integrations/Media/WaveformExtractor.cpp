#include "Integrations/Media/WaveformExtractor.h"

#include "Integrations/Media/WaveformPeakAccumulator.h"
#include "Platform/Media/AudioDecoder.h"
#include "Platform/Worker.h"

#include <cmath>

namespace Corvane {

namespace {

WaveformError failure(const QString &message)
{
    return WaveformError(WaveformErrorCode::extractionFailed, message, ErrorDomain::audio);
}

// One decoding pass. Returns the peaks when the pass could compute them
// exactly, and the total sample count either way.
std::optional<QByteArray> decodePass(const QString &path, int sampleCount, std::optional<int64_t> expectedTotal,
                                     WaveformPeakAccumulator::TotalKind kind, int64_t &total)
{
    AudioDecoder decoder(path);
    if (!expectedTotal && decoder.durationSeconds() > 0)
        expectedTotal = int64_t(std::llround(decoder.durationSeconds() * decoder.outputSampleRate()));

    WaveformPeakAccumulator peaks(sampleCount, expectedTotal, kind);
    std::vector<int16_t> chunk;
    bool more = true;
    while (more) {
        chunk.clear();
        more = decoder.readInt16(chunk);
        peaks.add(chunk.data(), chunk.size());
    }
    total = peaks.total();
    if (total == 0)
        throw failure(QStringLiteral("audio decoded to zero samples"));
    return peaks.result();
}

} // namespace

QByteArray WaveformExtractor::extractPeaksBlocking(const QString &filePath, int sampleCount)
{
    if (sampleCount < 1)
        throw failure(QStringLiteral("sampleCount must be positive (got %1)").arg(sampleCount));
    try {
        int64_t total = 0;
        if (auto peaks = decodePass(filePath, sampleCount, std::nullopt, WaveformPeakAccumulator::TotalKind::Estimate,
                                    total))
            return *peaks;
        // The container's duration was too far off to guess the bucket size:
        // decode again with the exact count. Still bounded memory.
        int64_t again = 0;
        auto peaks = decodePass(filePath, sampleCount, total, WaveformPeakAccumulator::TotalKind::Exact, again);
        if (!peaks || again != total)
            throw failure(QStringLiteral("audio decoded to a different length on a second read"));
        return *peaks;
    } catch (const MediaError &e) {
        switch (e.reason()) {
        case MediaError::Reason::NoAudioTrack:
            throw failure(e.detail());
        case MediaError::Reason::CannotOpen:
            throw failure(QStringLiteral("loadTracks failed: ") + e.detail());
        case MediaError::Reason::DecoderUnavailable:
            throw failure(QStringLiteral("AVAssetReader init failed: ") + e.detail());
        case MediaError::Reason::DecodeFailed:
        case MediaError::Reason::EndsEarly:
        case MediaError::Reason::EncodeFailed:
            break;
        }
        // A read that breaks part way never yields the peaks of what came
        // before, nor does a file cut short yield peaks as if it were whole.
        throw failure(e.detail());
    }
}

QCoro::Task<QByteArray> WaveformExtractor::extractPeaks(QString filePath, int sampleCount)
{
    assertOwnerThread("WaveformExtractor::extractPeaks");
    if (sampleCount < 1)
        throw failure(QStringLiteral("sampleCount must be positive (got %1)").arg(sampleCount));
    auto work = runOnWorker([filePath, sampleCount] { return extractPeaksBlocking(filePath, sampleCount); });
    co_return co_await std::move(work);
}

} // namespace Corvane
