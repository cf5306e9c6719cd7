/*
 * Builds a WAV file in memory, header first, and writes it in one go; also computes sine samples
 * to fill such a file and runs external tools under a time limit. Failures come back as false, and
 * a failed tool run is explained on stderr as well.
 */
#include "support/WavWriter.h"

#include <QFile>
#include <QProcess>
#include <QtEndian>

#include <cmath>
#include <cstdio>
#include <numbers>

namespace Corvane::Testing {

namespace {

void put32(QByteArray &out, uint32_t v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void put16(QByteArray &out, uint16_t v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

} // namespace

bool writeWav(const QString &path, const std::vector<int16_t> &samples, int sampleRate, int channels)
{
    // Samples are counted over all channels: 100 stereo frames are 200 samples, or 400 bytes.
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    QByteArray out;
    out.reserve(int(44 + dataBytes));
    out.append("RIFF");
    // The size leaves out the 8 bytes up to and including this field: 400 data bytes give 436
    // here, in a file of 444.
    put32(out, 36 + dataBytes);
    out.append("WAVEfmt ");
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, uint16_t(channels));
    put32(out, uint32_t(sampleRate));
    put32(out, uint32_t(sampleRate * channels * 2));
    put16(out, uint16_t(channels * 2));
    put16(out, 16);
    out.append("data");
    put32(out, dataBytes);
    for (int16_t s : samples)
        put16(out, uint16_t(s));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

std::vector<int16_t> sineTone(double seconds, int sampleRate, double frequency, double amplitude)
{
    const auto count = size_t(seconds * sampleRate);
    std::vector<int16_t> out(count);
    // An amplitude of 1 peaks at 32767, the largest int16_t, so anything up to 1 fits.
    for (size_t i = 0; i < count; ++i)
        out[i] = int16_t(
            std::lround(amplitude * 32767.0 * std::sin(2.0 * std::numbers::pi * frequency * double(i) / sampleRate)));
    return out;
}

bool runTool(const QString &program, const QStringList &arguments, int timeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Also false when the program could not be started; the error string tells that from a
    // timeout.
    if (!process.waitForFinished(timeoutMs)) {
        std::fprintf(stderr, "%s did not finish: %s\n", qPrintable(program), qPrintable(process.errorString()));
        process.kill();
        process.waitForFinished();
        return false;
    }
    // The exit code means nothing after a crash, so the exit status is checked as well.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s %s failed:\n%s\n", qPrintable(program), qPrintable(arguments.join(QLatin1Char(' '))),
                     process.readAll().constData());
        return false;
    }
    return true;
}

} // namespace Corvane::Testing
