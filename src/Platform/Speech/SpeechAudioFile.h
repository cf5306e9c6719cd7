#pragma once

#include <QString>

#include <functional>
#include <span>
#include <vector>

namespace Corvane {

// Reads any audio or video file the media layer can decode into the samples
// a speech pipeline takes: 16 kHz, mono, float.
//
// Both calls throw SpeechError: AudioUnreadable (missing, unreadable, not
// media), UnsupportedAudio (no audio track, unknown codec, a declared format
// that is not audio, a broken stream), or Cancelled when `isCancelled`
// answers true between blocks.
namespace SpeechAudioFile {

// The whole file at once, in one buffer sized from the file's duration.
std::vector<float> read(const QString &path, const std::function<bool()> &isCancelled = {});

// The file block by block, in order, without ever holding more than one
// decoded block: for long recordings.
void forEachBlock(const QString &path, const std::function<void(std::span<const float> block)> &onBlock,
                  const std::function<bool()> &isCancelled = {});

} // namespace SpeechAudioFile
} // namespace Corvane
