/*
 * Runs the whisper-cli program as a child process on one WAV file and turns what it prints into a
 * single line of text. The decoding options become command-line arguments, the process is started
 * and waited for, and its standard output passes through withoutStamps. Each checked failure on
 * the way records a test failure and returns nullopt, so a caller gets a transcript only after a
 * normal exit with code 0.
 */
#include "support/WhisperCli.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

namespace Corvane::Testing {

namespace {

// The text of "[00:00:00.000 --> 00:00:01.200]   words" lines.
QString withoutStamps(const QString &stamped)
{
    QStringList text;
    for (const QString &line : stamped.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype close = line.indexOf(QLatin1Char(']'));
        // Only a line that opens with '[' is cut, after its first ']', so a bracket later in the
        // words survives. A line without a stamp is kept whole apart from trimming.
        text << (line.startsWith(QLatin1Char('[')) && close > 0 ? line.mid(close + 1) : line).trimmed();
    }
    return text.join(QLatin1Char(' '));
}

} // namespace

std::optional<QString> whisperCliTranscript(const QString &modelFile, const QString &wavFile,
                                            const SpeechDecodingOptions &options, int threads)
{
    const QString program = QStringLiteral(CORVANE_WHISPER_CLI);
    if (!QFileInfo(program).isExecutable()) {
        ADD_FAILURE() << "whisper-cli is not built at " << program.toStdString()
                      << " (the test support target builds it: corvane_whisper_cli)";
        return std::nullopt;
    }
    // Without a language the tool is told "en", and a topK of 0 still asks for one candidate.
    QStringList arguments = {QStringLiteral("-m"), modelFile, QStringLiteral("-f"), wavFile,
                             QStringLiteral("-l"), options.language.value_or(QStringLiteral("en")),
                             QStringLiteral("-t"), QString::number(threads),
                             // Greedy: one beam is whisper-cli's way of asking for it.
                             QStringLiteral("-bs"), QStringLiteral("1"),
                             QStringLiteral("-bo"), QString::number(std::max(1, options.topK)),
                             QStringLiteral("-tp"), QString::number(options.temperature),
                             QStringLiteral("-et"), QString::number(options.compressionRatioThreshold),
                             QStringLiteral("-lpt"), QString::number(options.logProbThreshold),
                             QStringLiteral("-nth"), QString::number(options.noSpeechThreshold),
                             QStringLiteral("-np")};
    // Only whether the fallback count is above zero reaches the tool: counts of 1 and 5 give the
    // same arguments.
    if (options.temperatureFallbackCount > 0)
        arguments << QStringLiteral("-tpi") << QString::number(options.temperatureIncrementOnFallback);
    else
        arguments << QStringLiteral("-nf");
    if (options.withoutTimestamps)
        arguments << QStringLiteral("-nt");
    if (options.translate)
        arguments << QStringLiteral("-tr");
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForStarted(10000)) {
        ADD_FAILURE() << "whisper-cli could not start: " << tool.errorString().toStdString();
        return std::nullopt;
    }
    // QProcess collects both output channels while it waits, so the tool cannot block on a full
    // pipe and its output can be read afterwards.
    if (!tool.waitForFinished(600000)) {
        tool.kill();
        // Lets the killed process end before `tool` is destroyed.
        tool.waitForFinished();
        ADD_FAILURE() << "whisper-cli did not finish within ten minutes on " << wavFile.toStdString();
        return std::nullopt;
    }
    // The exit code means something only after a normal exit, so a crash is tested for first.
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        ADD_FAILURE() << "whisper-cli failed (exit " << tool.exitCode()
                      << "): " << QString::fromLocal8Bit(tool.readAllStandardError()).trimmed().toStdString();
        return std::nullopt;
    }
    return withoutStamps(QString::fromUtf8(tool.readAllStandardOutput()));
}

} // namespace Corvane::Testing
