#pragma once

// What every program test of a recording reads once the real `corvane` has
// ended: the program quit as a user quits it, its library, and the one
// recording it holds with the audio that row names on disk (one file, or the
// two tracks a sidecar names), and any audio in the recordings folder that no
// row names.
//
//   ASSERT_TRUE(RecordingProgramSteps::quitProgram(program));
//   const auto stored = RecordingProgramSteps::readStoredRecording(program);
//   EXPECT_NEAR(stored->seconds, *stored->fileSeconds, 1.0);

#include "Models/Meeting.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Recording/MixedRecordingMetadata.h"
#include "Recording/RecordingBookmark.h"

#include "support/RunTask.h"
#include "support/ThreadStacks.h"
#include "support/VoiceMemoStoredRows.h"
#include "support/Screens/ScreenProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

namespace Corvane::Testing::RecordingProgramSteps {

using namespace std::chrono_literals;

// Quits the program as a user does (Ctrl+Q) and waits until it has ended;
// false when it is still running after half a minute, with what each of its
// threads was doing then in a failed expectation.
[[nodiscard]] inline bool quitProgram(ScreenProgram &program)
{
    const qint64 pid = program.processId();
    const QString held = QStringLiteral("Leaving the page that records is held");
    const int heldBefore = int(program.log().count(held));
    program.press(QStringLiteral("ctrl+q"));
    const auto ended = [pid] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        return close >= 0 && line.mid(close + 2, 1) == "Z";
    };
    // While a memo records the window asks first; the user answers Stop and
    // Quit (the button after Keep Recording, which has the keyboard).
    const auto asked = [&] { return int(program.log().count(held)) > heldBefore; };
    if (waitUntil([&] { return ended() || asked(); }, 30s) && !ended() && asked()) {
        program.press(QStringLiteral("Tab"));
        program.press(QStringLiteral("space"));
    }
    // Its last lines (what it kept as it ended) are read once it has gone.
    const bool done = waitUntil(ended, 30s) && program.waitForExit(10s);
    if (!done)
        ADD_FAILURE() << "the program did not end after Ctrl+Q\n" << threadStacksOf(pid).toStdString();
    return done;
}

// Seconds of audio in a file, as ffprobe reads it; none when it cannot.
inline std::optional<double> probedSeconds(const QString &path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        return std::nullopt;
    bool ok = false;
    const double seconds = QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toDouble(&ok);
    return ok ? std::optional(seconds) : std::nullopt;
}

// The program's library, opened after the program has ended.
inline std::unique_ptr<ModelContainer> openLibrary(const ScreenProgram &program)
{
    return std::make_unique<ModelContainer>(
        ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
        ModelConfiguration::file(program.dataFolder() + QStringLiteral("/Corvane.sqlite")));
}

// The one recording a library holds.
struct StoredRecording
{
    QString title;
    bool pending = false;
    double seconds = 0;
    // The audio the row names, as ffprobe reads it: its file, or the longer
    // of a sidecar's two tracks.
    std::optional<double> fileSeconds;
    QString file; // the file, or the microphone track
    std::optional<QString> sidecar;
    StoredRows rows;
    int transcripts = 0; // whether the row has its transcript (0 or 1)
    QString transcriptText; // its segments' words in time order
    // The meeting the recording belongs to: its notes and whether it ended.
    std::optional<QString> meetingNotes;
    bool meetingEnded = false;
    QStringList unownedFiles; // audio files and sidecars in the recordings folder no row names
};

// What the program's library holds, read after it has ended; none unless it
// holds exactly one recording (`rows` then still counts what it holds).
inline std::optional<StoredRecording> readStoredRecording(const ScreenProgram &program, StoredRows *rows = nullptr)
{
    const auto container = openLibrary(program);
    ModelContext &stored = container->mainContext();
    if (rows)
        *rows = StoredRows::of(stored);
    const auto recordings = stored.fetch<Recording>();
    if (recordings.size() != 1)
        return std::nullopt;
    const auto &row = recordings.front();
    StoredRecording recording;
    recording.title = row->title();
    recording.pending = row->transcriptionPending();
    recording.seconds = row->durationSeconds();
    recording.rows = StoredRows::of(stored);
    recording.transcripts = row->transcript() ? 1 : 0;
    if (const auto transcript = row->transcript()) {
        auto segments = transcript->segments();
        std::ranges::stable_sort(segments, {}, [](const auto &segment) { return segment->startSeconds(); });
        QStringList words;
        for (const auto &segment : segments)
            words << segment->text().trimmed();
        recording.transcriptText = words.join(QLatin1Char(' '));
    }
    if (const auto meeting = row->meeting()) {
        recording.meetingNotes = meeting->userNotes();
        recording.meetingEnded = meeting->endedAt().has_value();
    }
    const QString recordingsFolder = program.dataFolder() + QStringLiteral("/recordings");
    QStringList owned;
    if (const auto bookmark = row->audioFileURL()) {
        if (const auto url = RecordingBookmark::resolveBookmark(*bookmark, QUrl::fromLocalFile(recordingsFolder)))
            recording.file = QFileInfo(url->toLocalFile()).canonicalFilePath();
    }
    if (!recording.file.isEmpty()) {
        owned.append(recording.file);
        recording.fileSeconds = probedSeconds(recording.file);
    }
    if (const auto sidecar = row->mixedSidecarFileName()) {
        recording.sidecar = *sidecar;
        owned.append(QFileInfo(recordingsFolder + QLatin1Char('/') + *sidecar).canonicalFilePath());
        try {
            const auto metadata = MixedRecordingMetadata::readNamed(*sidecar, recordingsFolder);
            for (const AudioSource side : {AudioSource::microphone, AudioSource::systemAudio}) {
                const auto path = metadata.trackPath(side, recordingsFolder);
                if (!path)
                    continue;
                owned.append(QFileInfo(*path).canonicalFilePath());
                const auto seconds = probedSeconds(*path);
                if (seconds && (!recording.fileSeconds || *seconds > *recording.fileSeconds))
                    recording.fileSeconds = seconds;
            }
        } catch (const std::exception &) {
            // Left without its tracks: the test reads fileSeconds as absent.
        }
    }
    for (const QFileInfo &file : QDir(recordingsFolder).entryInfoList(
             {QStringLiteral("*.m4a"), QStringLiteral("*.wav"), QStringLiteral("*.meta.json")}, QDir::Files)) {
        if (!owned.contains(file.canonicalFilePath()))
            recording.unownedFiles.append(file.fileName());
    }
    return recording;
}

} // namespace Corvane::Testing::RecordingProgramSteps
