/*
 * Lets tests inspect and create audio files by running ffprobe, ffmpeg and sox as child processes
 * and waiting for them. probeAudio() reads a file's format, while decodeAudio() yields samples
 * that rmsBetween() and toneAmplitude() then measure over a span of seconds. Both measuring
 * functions assume mono samples and a rate that matches the one decoded to, 44100 by default. The
 * makers return an empty path when the tool fails.
 */
#include "support/AudioProbe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace Corvane::Testing {

std::optional<AudioFileInfo> probeAudio(const QString &path)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-print_format"),
                   QStringLiteral("json"), QStringLiteral("-show_streams"), QStringLiteral("-show_format"), path});
    // waitForFinished also returns false when the program could not be started, so a machine
    // without ffprobe gives nullopt just like an unreadable file.
    if (!ffprobe.waitForFinished(20000) || ffprobe.exitCode() != 0)
        return std::nullopt;
    const QJsonObject root = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    const QJsonArray streams = root.value(QStringLiteral("streams")).toArray();
    if (streams.isEmpty())
        return std::nullopt;
    // Only the first stream is described; a file whose first stream is a cover image or video
    // would report that one.
    const QJsonObject stream = streams.first().toObject();
    AudioFileInfo info;
    info.codec = stream.value(QStringLiteral("codec_name")).toString();
    // ffprobe writes the sample rate and the duration as JSON strings but the channel count as a
    // number. Calling toInt() directly on the string value would give 0.
    info.sampleRate = stream.value(QStringLiteral("sample_rate")).toString().toInt();
    info.channels = stream.value(QStringLiteral("channels")).toInt();
    info.durationSeconds =
        root.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
    return info;
}

std::optional<std::vector<float>> decodeAudio(const QString &path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path, QStringLiteral("-f"),
                  QStringLiteral("f32le"), QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-ar"),
                  QStringLiteral("44100"), QStringLiteral("-")});
    if (!ffmpeg.waitForFinished(30000) || ffmpeg.exitCode() != 0)
        return std::nullopt;
    const QByteArray raw = ffmpeg.readAllStandardOutput();
    // The division drops an incomplete last sample: 10 bytes give 2 floats and 8 bytes are copied.
    // Copying with memcpy avoids reading the byte array through a float pointer, and the f32le
    // format fits a little-endian host.
    std::vector<float> samples(std::size_t(raw.size()) / sizeof(float));
    std::memcpy(samples.data(), raw.constData(), samples.size() * sizeof(float));
    return samples;
}

double rmsBetween(const std::vector<float> &samples, double from, double to, int rate)
{
    // Seconds become sample indexes, cut to the data: 0.5 to 1.0 at 44100 is 22050 up to but not
    // including 44100. A negative time becomes 0 before the cast to an unsigned type, and a span
    // that is empty or past the end yields 0, which also avoids dividing by zero.
    const auto begin = std::size_t(std::max(0.0, from * rate));
    const auto end = std::min(samples.size(), std::size_t(std::max(0.0, to * rate)));
    if (end <= begin)
        return 0;
    double sum = 0;
    for (std::size_t i = begin; i < end; ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(end - begin));
}

double toneAmplitude(const std::vector<float> &samples, double frequency, double from, double to, int rate)
{
    const auto begin = std::size_t(std::max(0.0, from * rate));
    const auto end = std::min(samples.size(), std::size_t(std::max(0.0, to * rate)));
    if (end <= begin)
        return 0;
    // The one constant of the filter, taken from the angle the tone advances per sample. A wrong
    // rate shifts the frequency that is measured.
    const double coefficient = 2.0 * std::cos(2.0 * M_PI * frequency / rate);
    double previous = 0;
    double beforePrevious = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const double current = samples[i] + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    // The last two filter states give the squared size of this one frequency component. For a sine
    // of peak 0.5 over whole periods it is (0.5 × N / 2)², so the root divided by N is 0.25.
    // Rounding can push the power just below 0 when the tone is absent, and max keeps sqrt from
    // returning NaN.
    const double power = previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    return std::sqrt(std::max(0.0, power)) / double(end - begin);
}

QString makeTone(const QString &path, double seconds, int frequency, double volume)
{
    QProcess sox;
    sox.start(QStringLiteral("sox"),
              {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
               QStringLiteral("1"), path, QStringLiteral("synth"), QString::number(seconds), QStringLiteral("sine"),
               QString::number(frequency), QStringLiteral("vol"), QString::number(volume)});
    return sox.waitForFinished(10000) && sox.exitCode() == 0 ? path : QString();
}

} // namespace Corvane::Testing

namespace Corvane::Testing {

QString ffmpeg(const QStringList &arguments, const QString &output)
{
    QProcess process;
    // The output goes last because ffmpeg applies the options before a file name to that file. -y
    // stops it from waiting for an answer when the output already exists.
    const QStringList all = QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                                        QStringLiteral("error"), QStringLiteral("-y")}
        + arguments + QStringList{output};
    process.start(QStringLiteral("ffmpeg"), all);
    // A crash is checked apart from the exit code, since the code means something only after a
    // normal exit.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << "ffmpeg " << all.join(QLatin1Char(' ')).toStdString() << ": "
                      << process.readAllStandardError().toStdString();
        return {};
    }
    return output;
}

} // namespace Corvane::Testing
