#pragma once

// Mixes a two-track recording into one temporary audio file for the batch
// engine and the diarizer: "corvane-downmix-<UUID>.m4a" in the per-user
// temporary folder, one AAC track at 16 kHz mono. Each track is placed at its
// own offset on the recording's time line (silence before it), so the mix,
// the sidecar's track spans and every time derived from them share one time
// line; the mix lasts until the later track ends. Each side's loudness over
// time comes back with the file. Both sources keep their
// level (summed, held within full scale); the source files are only read.
//
// Decoding and encoding run on a worker thread. Throws DownmixError
// (noAudioTracks when a source has no audio, writeFailed when the output
// cannot be written) or the media layer's MediaError for a track that cannot
// be opened or decoded. A failed mix leaves no file behind.

#include "Corvane/Pipeline/DownmixFile.h"
#include "Corvane/Pipeline/TrackLoudness.h"

#include <QCoroTask>
#include <QString>

namespace Corvane {

struct DownmixTrack
{
    QString path;
    double startSeconds = 0; // where the track begins on the recording's time line
};

// The mixed file and each side's loudness on the same time line.
struct DownmixResult
{
    DownmixFile file;
    TrackLoudness microphone;
    TrackLoudness systemAudio;
};

class Downmix
{
public:
    static constexpr int sampleRate = 16000;

    static QCoro::Task<DownmixResult> make(DownmixTrack microphone, DownmixTrack systemAudio);

    // The same, on the calling thread.
    static DownmixResult mix(const DownmixTrack &microphone, const DownmixTrack &systemAudio);

    // A fresh output path in the temporary folder.
    static QString newOutputPath();
};

} // namespace Corvane
