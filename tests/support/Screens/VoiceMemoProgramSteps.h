#pragma once

// The steps every voice-memo program test takes on the real `corvane`: the
// places it clicks (Home's record button, the booth's Pause and Finish), a
// memo opened, named and started, a spoken memo recorded with a marker, a
// second take and a note, the program quit as a user quits it, and what its
// library holds of the memo once it has ended.
//
//   ScreenProgram program(VoiceMemoProgramSteps::categories());
//   ASSERT_TRUE(program.start());
//   VoiceMemoProgramSteps::startMemo(program, "Budget memo");
//   if (HasFatalFailure()) return;
//   program.click(VoiceMemoProgramSteps::finishButton);

#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Recording/RecordingBookmark.h"

#include "support/PulseFixture.h"
#include "support/RunTask.h"
#include "support/VoiceMemoStoredRows.h"
#include "support/Screens/ScreenProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <optional>

namespace Corvane::Testing::VoiceMemoProgramSteps {

using namespace std::chrono_literals;

// Home's record button (see HomeProgramTest.cpp).
inline const QPoint recordButton(-22 - 10 - 40, 52 + 6 + 28);
// The booth's two buttons at the bottom of its 260-point right rail
// (16-point margins, 8 apart): Pause (or Resume), then Finish.
inline const QPoint pauseButton(-16 - 110 - 8 - 55, -16 - 18);
inline const QPoint finishButton(-16 - 55, -16 - 18);

// The log categories the steps wait on, and any more a test reads.
inline QStringList categories(const QStringList &more = {})
{
    return QStringList{QStringLiteral("com.norrik.Corvane.Home"),
                       QStringLiteral("com.norrik.Corvane.VoiceMemoFlowViewModel")}
    + more;
}

// Home's record button opens the memo page; `title` is typed into its
// title field (which has the keyboard).
inline void openNewMemo(ScreenProgram &program, const QString &title = QString())
{
    program.click(recordButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Opening the voice-memo page")));
    if (!title.isEmpty())
        program.type(title);
}

// Start, the action after the title field, from the keyboard; waits until
// the memo records.
inline void pressStart(ScreenProgram &program)
{
    program.press(QStringLiteral("Tab"));
    program.press(QStringLiteral("space"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("recording started"))) << program.log().toStdString();
}

// The two above: a new memo named `title`, recording.
inline void startMemo(ScreenProgram &program, const QString &title = QString())
{
    openNewMemo(program, title);
    if (::testing::Test::HasFatalFailure())
        return;
    pressStart(program);
}

// Finish in the booth; waits for the ready screen.
inline void finishMemo(ScreenProgram &program)
{
    program.click(finishButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("recording finished"))) << program.log().toStdString();
}

// A memo named `title` started, with `speech` played into the microphone
// while a marker, a second take and a note ("call the printer") are made.
inline void recordAMemo(ScreenProgram &program, PulseFixture &pulse, const PulseFixture::Microphone &microphone,
                        const QString &speech, const QString &title)
{
    startMemo(program, title);
    if (::testing::Test::HasFatalFailure())
        return;
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Voice Memo stored as pending from its start")));
    auto player = pulse.play(speech, microphone.feedSinkName);
    ASSERT_NE(player, nullptr);
    program.press(QStringLiteral("ctrl+m"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Marker dropped at")));
    program.press(QStringLiteral("ctrl+t"));
    program.press(QStringLiteral("ctrl+n"));
    program.type(QStringLiteral("call the printer"));
    program.press(QStringLiteral("ctrl+Return"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Note attached at")));
    ASSERT_TRUE(player->waitForFinished(30000));
}

// Quits the program as a user does (Ctrl+Q) and waits until it has ended;
// false when it is still running after half a minute.
[[nodiscard]] inline bool quitProgram(ScreenProgram &program)
{
    const qint64 pid = program.processId();
    program.press(QStringLiteral("ctrl+q"));
    const auto ended = [pid] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        return close >= 0 && line.mid(close + 2, 1) == "Z";
    };
    const bool done = waitUntil(ended, 30s);
    program.log();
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

// The one memo a library holds.
struct StoredMemo
{
    QString title;
    bool pending = false;
    double seconds = 0;
    std::optional<double> fileSeconds;
    QString file;
    StoredRows rows;
    QStringList unownedFiles; // audio files in the recordings folder no row names
};

// What the program's library holds, read after it has ended; none unless it
// holds exactly one recording (`rows` then still counts what it holds).
inline std::optional<StoredMemo> readStoredMemo(const ScreenProgram &program, StoredRows *rows = nullptr)
{
    const auto container = openLibrary(program);
    ModelContext &stored = container->mainContext();
    if (rows)
        *rows = StoredRows::of(stored);
    const auto recordings = stored.fetch<Recording>();
    if (recordings.size() != 1)
        return std::nullopt;
    const auto &row = recordings.front();
    StoredMemo memo;
    memo.title = row->title();
    memo.pending = row->transcriptionPending();
    memo.seconds = row->durationSeconds();
    memo.rows = StoredRows::of(stored);
    const QString recordingsFolder = program.dataFolder() + QStringLiteral("/recordings");
    if (const auto bookmark = row->audioFileURL()) {
        if (const auto url = RecordingBookmark::resolveBookmark(*bookmark, QUrl::fromLocalFile(recordingsFolder)))
            memo.file = QFileInfo(url->toLocalFile()).canonicalFilePath();
    }
    if (!memo.file.isEmpty())
        memo.fileSeconds = probedSeconds(memo.file);
    for (const QFileInfo &file : QDir(recordingsFolder).entryInfoList({QStringLiteral("*.m4a")}, QDir::Files)) {
        if (file.canonicalFilePath() != memo.file)
            memo.unownedFiles.append(file.fileName());
    }
    return memo;
}

} // namespace Corvane::Testing::VoiceMemoProgramSteps
