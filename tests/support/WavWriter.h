#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace Corvane::Testing {

// Writes 16-bit little-endian PCM WAV files of exactly the given samples
// (interleaved when channels > 1), for tests that need known sample values.
bool writeWav(const QString &path, const std::vector<int16_t> &samples, int sampleRate, int channels = 1);

// A sine tone of the given length and amplitude (0..1), mono.
std::vector<int16_t> sineTone(double seconds, int sampleRate, double frequency = 440.0, double amplitude = 0.5);

// Runs a command line tool (ffmpeg, sox, ...) and returns true on exit code 0.
// Output is captured and printed only on failure.
bool runTool(const QString &program, const QStringList &arguments, int timeoutMs = 60000);

} // namespace Corvane::Testing
