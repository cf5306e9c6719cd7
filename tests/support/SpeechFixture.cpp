#include "support/SpeechFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace Corvane::Testing {

namespace {

bool runTool(const QString &program, const QStringList &arguments, QString *failure)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        *failure = program + QStringLiteral(" could not start: ") + process.errorString();
        return false;
    }
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        *failure = program + QStringLiteral(" did not finish within 60 s");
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

} // namespace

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
    const QString espeak = QStandardPaths::findExecutable(QStringLiteral("espeak-ng"));
    if (espeak.isEmpty()) {
        ADD_FAILURE() << "espeak-ng is not installed (scripts/packages.txt lists it); cannot make speech";
        return false;
    }
    QString failure;
    const QString spoken = sampleRate ? wavPath + QStringLiteral(".espeak.wav") : wavPath;
    // The text goes as one argument after "--", never through a shell.
    QStringList arguments = {QStringLiteral("-v"), voice.name, QStringLiteral("-w"), spoken};
    if (voice.wordsPerMinute)
        arguments << QStringLiteral("-s") << QString::number(*voice.wordsPerMinute);
    if (voice.pitch)
        arguments << QStringLiteral("-p") << QString::number(*voice.pitch);
    if (!runTool(espeak, arguments + QStringList{QStringLiteral("--"), text}, &failure)) {
        ADD_FAILURE() << failure.toStdString();
        return false;
    }
    if (sampleRate) {
        const QString tool = resampler();
        if (tool.isEmpty()) {
            ADD_FAILURE() << "neither sox nor ffmpeg is installed; cannot resample speech to " << *sampleRate << " Hz";
            return false;
        }
        const QString rate = QString::number(*sampleRate);
        const QStringList arguments = QFileInfo(tool).fileName() == QLatin1String("sox")
            ? QStringList{spoken, QStringLiteral("-r"), rate, wavPath}
            : QStringList{QStringLiteral("-y"),
                          QStringLiteral("-loglevel"),
                          QStringLiteral("error"),
                          QStringLiteral("-i"),
                          spoken,
                          QStringLiteral("-ar"),
                          rate,
                          wavPath};
        const bool ok = runTool(tool, arguments, &failure);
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
