#include "support/SpeechFixture.h"

#include "support/TestAssets.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace Corvane::Testing {

namespace {

bool runTool(const QString &program, const QStringList &arguments, QString *failure, const QByteArray &input = {},
             int timeoutSeconds = 60)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        *failure = program + QStringLiteral(" could not start: ") + process.errorString();
        return false;
    }
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutSeconds * 1000)) {
        process.kill();
        process.waitForFinished();
        *failure = program + QStringLiteral(" did not finish within %1 s").arg(timeoutSeconds);
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *failure = program + QStringLiteral(" failed (exit ") + QString::number(process.exitCode())
            + QStringLiteral("): ") + QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        return false;
    }
    return true;
}

QString resampler()
{
    for (const char *name : {"sox", "ffmpeg"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

// Where a piper voice's rendering of a text is kept: named by what makes the
// sound, so every test that says the same sentence in the same voice reads
// the same file, made once. (The voices speak without random variation, so
// the file is the same on every machine; files of the earlier random
// renderings are named apart and never read.)
QString piperSpeechFile(const QString &cache, const QString &text, const QString &voice)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayLiteral("piper-tts 1.8.0 without noise\n"));
    hash.addData(voice.toUtf8() + '\n');
    hash.addData(text.toUtf8());
    return QDir(cache).filePath(QString::fromLatin1(hash.result().toHex().left(32)) + QStringLiteral(".wav"));
}

bool resample(const QString &from, const QString &to, int sampleRate, QString *failure)
{
    const QString tool = resampler();
    if (tool.isEmpty()) {
        *failure = QStringLiteral("neither sox nor ffmpeg is installed; cannot resample speech to %1 Hz").arg(sampleRate);
        return false;
    }
    const QString rate = QString::number(sampleRate);
    const QStringList arguments = QFileInfo(tool).fileName() == QLatin1String("sox")
        // -R: sox dithers with fresh random noise each run unless told to
        // repeat itself, so the same speech would differ from run to run.
        ? QStringList{QStringLiteral("-R"), from, QStringLiteral("-r"), rate, to}
        : QStringList{QStringLiteral("-y"),
                      QStringLiteral("-loglevel"),
                      QStringLiteral("error"),
                      QStringLiteral("-i"),
                      from,
                      QStringLiteral("-ar"),
                      rate,
                      to};
    return runTool(tool, arguments, failure);
}

bool speakWithEspeak(const QString &text, const QString &wavPath, const SpokenVoice &voice, QString *failure)
{
    const QString espeak = QStandardPaths::findExecutable(QStringLiteral("espeak-ng"));
    if (espeak.isEmpty()) {
        *failure = QStringLiteral("espeak-ng is not installed (scripts/packages.txt lists it); cannot make speech");
        return false;
    }
    // The text goes as one argument after "--", never through a shell.
    QStringList arguments = {QStringLiteral("-v"), voice.name, QStringLiteral("-w"), wavPath};
    if (voice.wordsPerMinute)
        arguments << QStringLiteral("-s") << QString::number(*voice.wordsPerMinute);
    if (voice.pitch)
        arguments << QStringLiteral("-p") << QString::number(*voice.pitch);
    return runTool(espeak, arguments + QStringList{QStringLiteral("--"), text}, failure);
}

} // namespace

bool prepareSpeech(const QList<std::pair<QString, SpokenVoice>> &textsAndVoices)
{
    QByteArray jobs;
    QSet<QString> queued;
    QString cache;
    for (const auto &[text, voice] : textsAndVoices) {
        if (voice.synthesizer != Synthesizer::Piper)
            continue;
        if (cache.isEmpty() && (cache = testAssetPath(TestAsset::SpeechCache)).isEmpty())
            return false;
        const QString file = piperSpeechFile(cache, text, voice.name);
        if (QFileInfo::exists(file) || queued.contains(file))
            continue;
        queued.insert(file);
        // One job a line, tab-separated: a line break or tab in the text would
        // split it, and speaks as a pause anyway.
        QString said = text;
        said.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        jobs += voice.name.toUtf8() + '\t' + file.toUtf8() + '\t' + said.toUtf8() + '\n';
    }
    if (jobs.isEmpty())
        return true;
    const QString python = testAssetPath(TestAsset::Python);
    const QString voices = testAssetPath(TestAsset::Voices);
    if (python.isEmpty() || voices.isEmpty())
        return false;
    QString failure;
    // About a tenth of real time on one core: generous for a long reading.
    if (!runTool(python, {QStringLiteral(CORVANE_SOURCE_DIR "/scripts/test-models/speak_piper.py"), voices}, &failure,
                 jobs, 900)) {
        ADD_FAILURE() << "piper could not speak the test sentences: " << failure.toStdString();
        return false;
    }
    return true;
}

bool speechToolsAvailable(bool needResampler)
{
    if (QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty())
        return false;
    return !needResampler || !resampler().isEmpty();
}

bool speakToWav(const QString &text, const QString &wavPath, const QString &voice, std::optional<int> sampleRate)
{
    return speakToWav(text, wavPath, SpokenVoice{voice, std::nullopt, std::nullopt}, sampleRate);
}

bool speakToWav(const QString &text, const QString &wavPath, const SpokenVoice &voice, std::optional<int> sampleRate)
{
    QString failure;
    QString spoken;
    bool keepSpoken = false;
    if (voice.synthesizer == Synthesizer::Piper) {
        if (!prepareSpeech({{text, voice}}))
            return false;
        spoken = piperSpeechFile(testAssetPath(TestAsset::SpeechCache), text, voice.name);
        keepSpoken = true;
        if (!sampleRate) {
            QFile::remove(wavPath);
            if (!QFile::copy(spoken, wavPath)) {
                ADD_FAILURE() << "cannot copy " << spoken.toStdString() << " to " << wavPath.toStdString();
                return false;
            }
        }
    } else {
        spoken = sampleRate ? wavPath + QStringLiteral(".espeak.wav") : wavPath;
        if (!speakWithEspeak(text, spoken, voice, &failure)) {
            ADD_FAILURE() << failure.toStdString();
            return false;
        }
    }
    if (sampleRate) {
        const bool ok = resample(spoken, wavPath, *sampleRate, &failure);
        if (!keepSpoken)
            QFile::remove(spoken);
        if (!ok) {
            ADD_FAILURE() << failure.toStdString();
            return false;
        }
    }
    if (QFileInfo(wavPath).size() <= 44) {
        ADD_FAILURE() << "speech file " << wavPath.toStdString() << " came out empty";
        return false;
    }
    return true;
}

} // namespace Corvane::Testing
