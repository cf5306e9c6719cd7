#pragma once

// Independent readers for the files the recorders write: ffprobe for the
// stream's format, ffmpeg for the decoded samples.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace Corvane::Testing {

struct AudioFileInfo
{
    QString codec;
    int sampleRate = 0;
    int channels = 0;
    double durationSeconds = 0;
};

std::optional<AudioFileInfo> probeAudio(const QString &path);
// Decoded mono float samples at 44.1 kHz; nullopt when ffmpeg cannot read the file.
std::optional<std::vector<float>> decodeAudio(const QString &path);
// RMS of the samples in [from, to) seconds.
double rmsBetween(const std::vector<float> &samples, double from, double to, int rate = 44100);
// The amplitude of one frequency in [from, to) seconds (a Goertzel filter):
// about half the peak amplitude of a sine at that frequency, near 0 without it.
double toneAmplitude(const std::vector<float> &samples, double frequency, double from, double to, int rate = 44100);
// A sine tone WAV made with sox; empty on failure.
QString makeTone(const QString &path, double seconds, int frequency = 440, double volume = 0.5);
// Runs ffmpeg (quiet, overwriting) with these arguments and makes `output`;
// returns `output`, or empty (with a test failure naming the command) when
// ffmpeg fails. `ffmpeg({"-i", "in.wav", "-c:a", "aac"}, "out.m4a")`.
QString ffmpeg(const QStringList &arguments, const QString &output);

} // namespace Corvane::Testing
