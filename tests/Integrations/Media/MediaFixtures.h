/*
 * Builds small test movies with ffmpeg and reads back their length and sound codec with ffprobe,
 * so both tools must be installed where the tests run.
 */
#pragma once

#include "support/SpeechFixture.h"
#include "support/WavWriter.h"

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace Corvane::Testing {

// Media files made with the ffmpeg command line for import and waveform tests.
inline bool makeMovie(const QString &path, const QString &speechWav, const QStringList &audioCodec)
{
    // -y overwrites an existing file without asking. The colour source has no end of its own, so
    // each branch below needs a limit.
    QStringList args{QStringLiteral("-v"),
                     QStringLiteral("error"),
                     QStringLiteral("-y"),
                     QStringLiteral("-f"),
                     QStringLiteral("lavfi"),
                     QStringLiteral("-i"),
                     QStringLiteral("color=c=navy:s=160x120:r=10")};
    // With speech, -shortest ends the movie with the sound. Without it, the movie is one second
    // long, has no sound track, and audioCodec is ignored.
    if (!speechWav.isEmpty())
        args << QStringLiteral("-i") << speechWav << audioCodec << QStringLiteral("-shortest");
    else
        args << QStringLiteral("-t") << QStringLiteral("1");
    args << QStringLiteral("-c:v") << QStringLiteral("mpeg4") << path;
    return runTool(QStringLiteral("ffmpeg"), args);
}

inline double probeDuration(const QString &path)
{
    // The output format prints the bare number. Output that isn't a number gives 0.
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("default=nw=1:nk=1"), path});
    probe.waitForFinished(30000);
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toDouble();
}

inline QString probeAudioCodec(const QString &path)
{
    // Looks at the first audio stream only; a file without one gives an empty string.
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                 QStringLiteral("a:0"), QStringLiteral("-show_entries"), QStringLiteral("stream=codec_name"),
                 QStringLiteral("-of"), QStringLiteral("default=nw=1:nk=1"), path});
    probe.waitForFinished(30000);
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
}

} // namespace Corvane::Testing
