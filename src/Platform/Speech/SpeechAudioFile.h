#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace Corvane {

// Reads any audio or video file the media layer can decode into the samples
// a speech pipeline takes: 16 kHz, mono, float.
namespace SpeechAudioFile {

// Throws SpeechError: AudioUnreadable (missing, unreadable, not media),
// UnsupportedAudio (no audio track, unknown codec, a broken stream), or
// Cancelled when `isCancelled` answers true between chunks.
std::vector<float> read(const QString &path, const std::function<bool()> &isCancelled = {});

} // namespace SpeechAudioFile
} // namespace Corvane
