// Nothing recorded is lost, in the real program: a voice memo is recorded
// from the private PulseAudio server's virtual microphone (espeak-ng speech)
// with a marker, a second take and a note; then, in each state the memo can
// be in (recording, paused, ready), the memo page is left, the program is
// quit, or it is killed (SIGKILL). The program starts again over the same
// folders, and the store holds the memo: one pending recording with its
// title, a length within a second of the audio on disk (ffprobe), its
// marker, takes and note, and no audio file without a row.
//
// Plus: a new-memo link arriving while a memo records leaves it recording,
// and Finish keeps a note typed but not saved.
//
// Disabled until they have run once on the test display: the booth's Pause
// position and the leave/quit/restart steps are still to be confirmed there
// (run with --gtest_also_run_disabled_tests).
#include "Models/Marker.h"
#include "Models/Note.h"
#include "Models/Recording.h"
#include "Models/Take.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Recording/RecordingBookmark.h"

#include "support/PulseFixture.h"
#include "support/SpeechFixture.h"
#include "support/TempDir.h"
#include "support/RunTask.h"
#include "support/Screens/ScreenProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// Home's record button (see HomeProgramTest.cpp).
const QPoint kRecordButton(-22 - 10 - 40, 52 + 6 + 28);
// The booth's two buttons at the bottom of the 260-point right rail
// (16-point margins, 8 apart): Pause (or Resume), then Finish.
const QPoint kPauseButton(-16 - 110 - 8 - 55, -16 - 18);
const QPoint kFinishButton(-16 - 55, -16 - 18);

const QStringList kCategories{QStringLiteral("com.norrik.Corvane.Home"),
                              QStringLiteral("com.norrik.Corvane.VoiceMemoFlowViewModel"),
                              QStringLiteral("com.norrik.Corvane.RecordingRecovery"),
                              QStringLiteral("com.norrik.Corvane.App"),
                              QStringLiteral("com.norrik.Corvane.Playback")};

enum class MemoState { recording, paused, ready };
enum class Ending { leave, quit, kill };

// Quits the program as a user does (Ctrl+Q) and waits until it has ended;
// false when it is still running after half a minute.
bool quitProgram(ScreenProgram &program)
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

// Hands `link` to the running program as the desktop does: a second launch
// with the link, in the program's own environment, run to its end.
void openLink(ScreenProgram &program, const QString &link)
{
    const qint64 pid = program.processId();
    QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
    ASSERT_TRUE(environ.open(QIODevice::ReadOnly));
    QProcessEnvironment environment;
    for (const QByteArray &entry : environ.readAll().split('\0')) {
        const qsizetype equals = entry.indexOf('=');
        if (equals > 0)
            environment.insert(QString::fromLocal8Bit(entry.left(equals)), QString::fromLocal8Bit(entry.mid(equals + 1)));
    }
    QProcess launch;
    launch.setProcessEnvironment(environment);
    launch.start(QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget(), {link});
    ASSERT_TRUE(launch.waitForFinished(60000)) << "the second launch hands the link over and ends";
}

// Seconds of audio in a file, as ffprobe reads it; none when it cannot.
std::optional<double> probedSeconds(const QString &path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"),
                                            QStringLiteral("-show_entries"), QStringLiteral("format=duration"),
                                            QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        return std::nullopt;
    bool ok = false;
    const double seconds = QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toDouble(&ok);
    return ok ? std::optional(seconds) : std::nullopt;
}

// Opens the memo page, types `title`, starts recording and plays `speech`
// into the microphone while a marker, a second take and a note are made.
void recordAMemo(ScreenProgram &program, PulseFixture &pulse, const PulseFixture::Microphone &microphone,
                 const QString &speech, const QString &title)
{
    program.click(kRecordButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Opening the voice-memo page")));
    program.type(title);
    program.press(QStringLiteral("Tab"));
    program.press(QStringLiteral("space"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("recording started")));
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

struct StoredMemo
{
    QString title;
    bool pending = false;
    double seconds = 0;
    std::optional<double> fileSeconds;
    QString file;
    qint64 takes = 0;
    qint64 markers = 0;
    qint64 notes = 0;
    QStringList unownedFiles; // audio files in the recordings folder no row names
};

// What the program's store holds, read after it has ended.
std::optional<StoredMemo> readStoredMemo(const ScreenProgram &program, qint64 *recordingCount)
{
    ModelContainer container(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                             ModelConfiguration::file(program.dataFolder() + QStringLiteral("/Corvane.sqlite")));
    ModelContext &stored = container.mainContext();
    const auto recordings = stored.fetch<Recording>();
    *recordingCount = qint64(recordings.size());
    if (recordings.size() != 1)
        return std::nullopt;
    const auto &row = recordings.front();
    StoredMemo memo;
    memo.title = row->title();
    memo.pending = row->transcriptionPending();
    memo.seconds = row->durationSeconds();
    const QString recordingsFolder = program.dataFolder() + QStringLiteral("/recordings");
    if (const auto bookmark = row->audioFileURL()) {
        if (const auto url = RecordingBookmark::resolveBookmark(*bookmark, QUrl::fromLocalFile(recordingsFolder)))
            memo.file = QFileInfo(url->toLocalFile()).canonicalFilePath();
    }
    if (!memo.file.isEmpty())
        memo.fileSeconds = probedSeconds(memo.file);
    memo.takes = stored.fetchCount<Take>();
    memo.markers = stored.fetchCount<Marker>();
    memo.notes = stored.fetchCount<Note>();
    for (const QFileInfo &file : QDir(recordingsFolder).entryInfoList({QStringLiteral("*.m4a")}, QDir::Files)) {
        if (file.canonicalFilePath() != memo.file)
            memo.unownedFiles.append(file.fileName());
    }
    return memo;
}

} // namespace

TEST(VoiceMemoDurabilityProgram, DISABLED_AMemoSurvivesLeavingQuittingAndKillInEveryState)
{
    if (!speechToolsAvailable())
        GTEST_SKIP() << "espeak-ng is not installed";
    CORVANE_REQUIRE_PULSE(pulse);
    const auto microphone = pulse->addMicrophone(QStringLiteral("desk_mic"));
    ASSERT_TRUE(microphone.has_value());
    ASSERT_TRUE(pulse->setDefaultSource(microphone->sourceName));
    TempDir dir;
    const QString speech = dir.filePath(QStringLiteral("memo.wav"));
    ASSERT_TRUE(speakToWav(QStringLiteral("Hello from the booth. This memo is about the budget for the spring, "
                                          "and the printer that needs a call."),
                           speech));

    struct Case
    {
        MemoState state;
        Ending ending;
        const char *name;
    };
    const Case cases[] = {
        {MemoState::recording, Ending::leave, "recording-leave"}, {MemoState::recording, Ending::quit, "recording-quit"},
        {MemoState::recording, Ending::kill, "recording-kill"},   {MemoState::paused, Ending::leave, "paused-leave"},
        {MemoState::paused, Ending::quit, "paused-quit"},         {MemoState::paused, Ending::kill, "paused-kill"},
        {MemoState::ready, Ending::leave, "ready-leave"},         {MemoState::ready, Ending::quit, "ready-quit"},
        {MemoState::ready, Ending::kill, "ready-kill"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString title = QStringLiteral("Memo ") + QString::fromLatin1(c.name);
        ScreenProgram program(kCategories);
        EXPECT_TRUE(program.installTestSpeechModel());
        ASSERT_TRUE(program.start());
        recordAMemo(program, *pulse, *microphone, speech, title);
        if (HasFatalFailure())
            return;

        if (c.state == MemoState::paused) {
            program.click(kPauseButton);
            ASSERT_TRUE(program.waitForLog(QStringLiteral("recording paused")));
        } else if (c.state == MemoState::ready) {
            program.click(kFinishButton);
            ASSERT_TRUE(program.waitForLog(QStringLiteral("recording finished")));
        }
        program.screenshot(QStringLiteral("voice-memo-durability-") + QString::fromLatin1(c.name));

        switch (c.ending) {
        case Ending::leave:
            // Another sidebar destination takes the memo page's place.
            program.press(QStringLiteral("ctrl+5"));
            ASSERT_TRUE(program.waitForLog(QStringLiteral("Voice Memo kept as the flow closed")));
            if (c.state != MemoState::ready) {
                ASSERT_TRUE(program.waitForLog(QStringLiteral("Voice Memo closed while recording — stopped")));
            }
            ASSERT_TRUE(quitProgram(program));
            break;
        case Ending::quit:
            ASSERT_TRUE(quitProgram(program)) << program.log().toStdString();
            EXPECT_TRUE(program.log().contains(QStringLiteral("Voice Memo kept as the flow closed")))
                << program.log().toStdString();
            break;
        case Ending::kill:
            program.kill();
            break;
        }

        // The next start recovers it.
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Recording recovery at start-up"), 2));
        ASSERT_TRUE(quitProgram(program));

        qint64 count = 0;
        const std::optional<StoredMemo> memo = readStoredMemo(program, &count);
        ASSERT_EQ(count, 1) << "exactly one recording row";
        ASSERT_TRUE(memo.has_value());
        EXPECT_EQ(memo->title, title);
        EXPECT_TRUE(memo->pending) << "it waits in the queue for transcription";
        ASSERT_FALSE(memo->file.isEmpty()) << "the row names its audio file";
        ASSERT_TRUE(memo->fileSeconds.has_value()) << "the audio on disk is readable: " << memo->file.toStdString();
        EXPECT_GT(*memo->fileSeconds, 3.0) << "the spoken sentences reached the disk";
        EXPECT_NEAR(memo->seconds, *memo->fileSeconds, 1.0) << "the stored length is the audio's";
        EXPECT_EQ(memo->takes, 2);
        EXPECT_EQ(memo->markers, 1);
        EXPECT_EQ(memo->notes, 1);
        EXPECT_TRUE(memo->unownedFiles.isEmpty()) << memo->unownedFiles.join(u' ').toStdString();
    }
}

// A new-memo link handed to the program while a memo records neither opens
// a second memo page nor ends the recording: the link waits, the booth keeps
// recording (a marker still lands), and Finish stores a memo of the audio.
TEST(VoiceMemoDurabilityProgram, DISABLED_AMemoLinkWhileRecordingLeavesTheRecordingRunning)
{
    CORVANE_REQUIRE_PULSE(pulse);
    const auto microphone = pulse->addMicrophone(QStringLiteral("desk_mic"));
    ASSERT_TRUE(microphone.has_value());
    ASSERT_TRUE(pulse->setDefaultSource(microphone->sourceName));
    ScreenProgram program(kCategories);
    EXPECT_TRUE(program.installTestSpeechModel());
    ASSERT_TRUE(program.start());
    program.click(kRecordButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Opening the voice-memo page")));
    program.type(QStringLiteral("First memo"));
    program.press(QStringLiteral("Tab"));
    program.press(QStringLiteral("space"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("recording started")));

    openLink(program, QStringLiteral("corvane://voice-memo/new?title=Second%20memo"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("A new-memo link arrived while a memo records")));
    program.screenshot(QStringLiteral("voice-memo-durability-link-while-recording"));
    program.press(QStringLiteral("ctrl+m"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Marker dropped at")));
    EXPECT_EQ(program.log().count(QStringLiteral("Opening the voice-memo page")), 1) << "no second memo page";
    EXPECT_FALSE(program.log().contains(QStringLiteral("while recording — finishing with what was written")));
    program.click(kFinishButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("recording finished")));
    ASSERT_TRUE(quitProgram(program));

    qint64 count = 0;
    const std::optional<StoredMemo> memo = readStoredMemo(program, &count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(memo->title, QStringLiteral("First memo"));
    EXPECT_EQ(memo->markers, 1);
}

// Finish pressed while a typed note waits in the composer keeps the note.
TEST(VoiceMemoDurabilityProgram, DISABLED_FinishKeepsANoteTypedButNotSaved)
{
    CORVANE_REQUIRE_PULSE(pulse);
    const auto microphone = pulse->addMicrophone(QStringLiteral("desk_mic"));
    ASSERT_TRUE(microphone.has_value());
    ASSERT_TRUE(pulse->setDefaultSource(microphone->sourceName));
    ScreenProgram program(kCategories);
    EXPECT_TRUE(program.installTestSpeechModel());
    ASSERT_TRUE(program.start());
    program.click(kRecordButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Opening the voice-memo page")));
    program.press(QStringLiteral("Tab"));
    program.press(QStringLiteral("space"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("recording started")));
    program.press(QStringLiteral("ctrl+n"));
    program.type(QStringLiteral("bring the contract"));
    program.screenshot(QStringLiteral("voice-memo-durability-typed-note"));
    program.click(kFinishButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("recording finished")));
    EXPECT_TRUE(program.log().contains(QStringLiteral("Note kept from the open composer")));
    program.screenshot(QStringLiteral("voice-memo-durability-typed-note-ready"));
    ASSERT_TRUE(quitProgram(program));

    ModelContainer container(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                             ModelConfiguration::file(program.dataFolder() + QStringLiteral("/Corvane.sqlite")));
    const auto notes = container.mainContext().fetch<Note>();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes.front()->body(), QStringLiteral("bring the contract"));
}
