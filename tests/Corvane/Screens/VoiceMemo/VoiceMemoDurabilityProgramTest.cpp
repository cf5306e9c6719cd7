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
#include "Models/Note.h"
#include "Platform/Store/ModelContext.h"

#include "support/PulseFixture.h"
#include "support/SpeechFixture.h"
#include "support/TempDir.h"
#include "support/Screens/ScreenProgram.h"
#include "support/Screens/VoiceMemoProgramSteps.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <ostream>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

using namespace VoiceMemoProgramSteps;

const QStringList kCategories = categories({QStringLiteral("com.norrik.Corvane.RecordingRecovery"),
                                            QStringLiteral("com.norrik.Corvane.App"),
                                            QStringLiteral("com.norrik.Corvane.Playback")});

enum class MemoState { recording, paused, ready };
enum class Ending { leave, quit, kill };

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

// One case of the table: the state the memo is in, and how the page or
// the program ends; each case is a test of its own, since each starts the
// program twice and records real speech.
struct DurabilityCase
{
    MemoState state;
    Ending ending;
    const char *name;
};

void PrintTo(const DurabilityCase &c, std::ostream *out)
{
    *out << c.name;
}

} // namespace

class VoiceMemoStatesProgram : public ::testing::TestWithParam<DurabilityCase>
{
};

TEST_P(VoiceMemoStatesProgram, AMemoSurvivesLeavingQuittingAndKill)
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

    const DurabilityCase &c = GetParam();
    const QString title = QStringLiteral("Memo ") + QString::fromLatin1(c.name);
    ScreenProgram program(kCategories);
    EXPECT_TRUE(program.installTestSpeechModel());
    ASSERT_TRUE(program.start());
    recordAMemo(program, *pulse, *microphone, speech, title);
    if (::testing::Test::HasFatalFailure())
        return;

    if (c.state == MemoState::paused) {
        program.click(pauseButton);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("recording paused")));
    } else if (c.state == MemoState::ready) {
        finishMemo(program);
        if (::testing::Test::HasFatalFailure())
            return;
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

    StoredRows rows;
    const std::optional<StoredMemo> memo = readStoredMemo(program, &rows);
    ASSERT_EQ(rows.recordings, 1) << "exactly one recording row";
    ASSERT_TRUE(memo.has_value());
    EXPECT_EQ(memo->title, title);
    EXPECT_TRUE(memo->pending) << "it waits in the queue for transcription";
    ASSERT_FALSE(memo->file.isEmpty()) << "the row names its audio file";
    ASSERT_TRUE(memo->fileSeconds.has_value()) << "the audio on disk is readable: " << memo->file.toStdString();
    EXPECT_GT(*memo->fileSeconds, 3.0) << "the spoken sentences reached the disk";
    EXPECT_NEAR(memo->seconds, *memo->fileSeconds, 1.0) << "the stored length is the audio's";
    EXPECT_EQ(memo->rows, (StoredRows{1, 2, 1, 1})) << "its takes, marker and note";
    EXPECT_TRUE(memo->unownedFiles.isEmpty()) << memo->unownedFiles.join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryState, VoiceMemoStatesProgram,
                         ::testing::Values(DurabilityCase{MemoState::recording, Ending::leave, "recording-leave"},
                                           DurabilityCase{MemoState::recording, Ending::quit, "recording-quit"},
                                           DurabilityCase{MemoState::recording, Ending::kill, "recording-kill"},
                                           DurabilityCase{MemoState::paused, Ending::leave, "paused-leave"},
                                           DurabilityCase{MemoState::paused, Ending::quit, "paused-quit"},
                                           DurabilityCase{MemoState::paused, Ending::kill, "paused-kill"},
                                           DurabilityCase{MemoState::ready, Ending::leave, "ready-leave"},
                                           DurabilityCase{MemoState::ready, Ending::quit, "ready-quit"},
                                           DurabilityCase{MemoState::ready, Ending::kill, "ready-kill"}),
                         [](const ::testing::TestParamInfo<DurabilityCase> &info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// A new-memo link handed to the program while a memo records neither opens
// a second memo page nor ends the recording: the link waits, the booth keeps
// recording (a marker still lands), and Finish stores a memo of the audio.
TEST(VoiceMemoDurabilityProgram, AMemoLinkWhileRecordingLeavesTheRecordingRunning)
{
    CORVANE_REQUIRE_PULSE(pulse);
    const auto microphone = pulse->addMicrophone(QStringLiteral("desk_mic"));
    ASSERT_TRUE(microphone.has_value());
    ASSERT_TRUE(pulse->setDefaultSource(microphone->sourceName));
    ScreenProgram program(kCategories);
    EXPECT_TRUE(program.installTestSpeechModel());
    ASSERT_TRUE(program.start());
    startMemo(program, QStringLiteral("First memo"));
    if (::testing::Test::HasFatalFailure())
        return;

    openLink(program, QStringLiteral("corvane://voice-memo/new?title=Second%20memo"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("A new-memo link arrived while a memo records")));
    program.screenshot(QStringLiteral("voice-memo-durability-link-while-recording"));
    program.press(QStringLiteral("ctrl+m"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Marker dropped at")));
    EXPECT_EQ(program.log().count(QStringLiteral("Opening the voice-memo page")), 1) << "no second memo page";
    EXPECT_FALSE(program.log().contains(QStringLiteral("while recording — finishing with what was written")));
    finishMemo(program);
    ASSERT_TRUE(quitProgram(program));

    const std::optional<StoredMemo> memo = readStoredMemo(program);
    ASSERT_TRUE(memo.has_value()) << "exactly one recording row";
    EXPECT_EQ(memo->title, QStringLiteral("First memo"));
    EXPECT_EQ(memo->rows.markers, 1);
}

// Finish pressed while a typed note waits in the composer keeps the note.
TEST(VoiceMemoDurabilityProgram, FinishKeepsANoteTypedButNotSaved)
{
    CORVANE_REQUIRE_PULSE(pulse);
    const auto microphone = pulse->addMicrophone(QStringLiteral("desk_mic"));
    ASSERT_TRUE(microphone.has_value());
    ASSERT_TRUE(pulse->setDefaultSource(microphone->sourceName));
    ScreenProgram program(kCategories);
    EXPECT_TRUE(program.installTestSpeechModel());
    ASSERT_TRUE(program.start());
    startMemo(program);
    if (::testing::Test::HasFatalFailure())
        return;
    program.press(QStringLiteral("ctrl+n"));
    program.type(QStringLiteral("bring the contract"));
    program.screenshot(QStringLiteral("voice-memo-durability-typed-note"));
    finishMemo(program);
    EXPECT_TRUE(program.log().contains(QStringLiteral("Note kept from the open composer")));
    program.screenshot(QStringLiteral("voice-memo-durability-typed-note-ready"));
    ASSERT_TRUE(quitProgram(program));

    const auto library = openLibrary(program);
    const auto notes = library->mainContext().fetch<Note>();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes.front()->body(), QStringLiteral("bring the contract"));
}
