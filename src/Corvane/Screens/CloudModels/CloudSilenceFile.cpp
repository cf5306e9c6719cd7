/*
 * Produces a short silent recording by feeding zero samples to AacFileWriter under a fresh UUID
 * name. Open, write and finish errors all end in one helper that deletes the path and throws, so a
 * returned path means the writer finished.
 */
#include "Corvane/Screens/CloudModels/CloudSilenceFile.h"

#include "Platform/ComponentError.h"
#include "Platform/Media/AacFileWriter.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <vector>

namespace Corvane {

namespace {

constexpr int kSampleRate = 16000;
constexpr int kBitRate = 32000;

[[noreturn]] void fail(const QString &path, const QString &why)
{
    QFile::remove(path);
    throw CorvaneError(ErrorDomain::audio, std::nullopt,
                       //% "The test audio could not be written (%1)."
                       qtTrId("settings.cloudModels.test.audioNotWritten").arg(why));
}

} // namespace

QString makeSilenceFile(const QString &folder)
{
    const QString path = QDir(folder).filePath(
        kSilenceFilePrefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".m4a"));
    AacFileWriter writer;
    AacFileWriter::Options options;
    options.sampleRate = kSampleRate;
    options.bitRate = kBitRate;
    if (!writer.open(path, options))
        fail(path, writer.errorString());
    // As many samples as the rate has per second: 16000 zeros at 16000 Hz last exactly one second,
    // whatever the rate is set to.
    const std::vector<float> silence(kSampleRate, 0.0f);
    if (!writer.write(silence.data(), silence.size()) || !writer.finish())
        fail(path, writer.errorString());
    return path;
}

} // namespace Corvane
