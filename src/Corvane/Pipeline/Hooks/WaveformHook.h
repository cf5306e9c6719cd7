#pragma once

// Stores the waveform peaks (1024 samples) of a saved transcript's recording,
// once: a recording that already holds peaks, even empty ones, keeps them.
// A recording whose audio file cannot be found is skipped.

#include "Corvane/Pipeline/PostTranscribeHook.h"

#include <QString>

#include <optional>

namespace Corvane {

class Recording;
class WaveformExtractor;

class WaveformHook final : public PostTranscribeHook
{
public:
    static constexpr int peakCount = 1024;

    // `recordingsDirectory` is where moved recordings are looked for.
    WaveformHook(WaveformExtractor &extractor, QString recordingsDirectory);

    QCoro::Task<void> run(PostTranscribeContext context) override;

    // The recording's audio file, or none.
    std::optional<QString> resolveAudioPath(const Recording &recording) const;

private:
    WaveformExtractor &m_extractor;
    QString m_recordingsDirectory;
};

} // namespace Corvane
