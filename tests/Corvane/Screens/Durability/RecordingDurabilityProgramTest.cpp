// Nothing recorded is lost, in the real program. Each kind of recording is
// made from the private PulseAudio server (espeak-ng speech into a virtual
// microphone, into the default output, or both), with what the kind keeps
// beside its audio: a voice memo gets a marker, a second take and a note; a
// meeting gets notes typed on its page; app audio is one application's
// playback, captured from the source page; quick dictate records in its
// editor, opened by its chord over another application's window. Then, in
// each state the kind can be in (recording, paused, ready: a memo finished
// and played back, a meeting or app audio stopped, a dictation released, a
// quick dictation committed after its target window went), the page is left,
// the program is quit, or it is killed (SIGKILL). The program starts
// again over the same folders, and the store holds the recording: one row
// with its title, a length within a second of the audio on disk (ffprobe; a
// meeting's longer track), its marks and notes, and no audio file or sidecar
// without a row. What the next start transcribes is checked transcribed: a
// dictation cut off mid-take by its words (the real tiny model), app audio by
// its transcript; a memo waits in the queue, a meeting for a model.
//
// Plus: a new-memo link arriving while a memo records leaves it recording,
// and Finish keeps a note typed but not saved.
#include "Corvane/LiveCaptions/LiveCaptionSessionStore.h"
#include "Platform/Localization/Translations.h"
#include "Models/Note.h"
#include "Platform/Store/ModelContext.h"

#include "support/AudioProbe.h"
#include "support/PulseFixture.h"
#include "support/SpeechFixture.h"
#include "support/TempDir.h"
#include "support/TestDisplay.h"
#include "support/TextTargetWindow.h"
#include "support/Screens/AppAudioProgramSteps.h"
#include "support/Screens/LiveCaptionsProgramSteps.h"
#include "support/Screens/MeetingProgramSteps.h"
#include "support/Screens/RecordingProgramSteps.h"
#include "support/Screens/ScreenProgram.h"
#include "support/Screens/SpokenSentences.h"
#include "support/Screens/StoredWords.h"
#include "support/Screens/StreamingTestModel.h"
#include "support/Screens/VoiceMemoProgramSteps.h"

#include <QCoreApplication>
#include <QDateTime>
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
using MeetingProgramSteps::StandInZoom;

const QStringList kDurabilityCategories =
    VoiceMemoProgramSteps::categories({QStringLiteral("com.norrik.Corvane.RecordingRecovery"),
                                       QStringLiteral("com.norrik.Corvane.App"),
                                       QStringLiteral("com.norrik.Corvane.Playback")});
const QStringList kMeetingCategories =
    MeetingProgramSteps::categories({QStringLiteral("com.norrik.Corvane.RecordingRecovery"),
                                     QStringLiteral("com.norrik.Corvane.App"),
                                     QStringLiteral("com.norrik.Corvane.MixedAudioRecorder")});

const QString kMemoSpeech = QStringLiteral("Hello from the booth. This memo is about the budget for the spring, "
                                           "and the printer that needs a call.");
const QString kRoomSpeech = QStringLiteral("Good morning everyone. Let us go through the launch plan, "
                                           "and then the budget for the spring.");
const QString kRemoteSpeech = QStringLiteral("Thanks for having me. The shipment leaves the warehouse on Friday, "
                                             "and the invoices follow next week.");
const QString kPodcastSpeech = QStringLiteral("Welcome back to the show. Today we talk about the budget for the spring, "
                                              "and the garden that needs water.");
const QString kMeetingNotes = QStringLiteral("Ship on Friday");

// What is recorded, and where its sound comes from: a meeting hears the room
// through the microphone, the other side through the default output, or both.
enum class Kind {
    voiceMemo,
    meetingMicrophone,
    meetingSystemAudio,
    meetingBoth,
    dictation,
    appAudio,
    appAudioWithMicrophone, // two tracks: the application and the room
    quickDictate,
};
// For a meeting, ready is a capture stopped from the sidebar; for app audio,
// one stopped on its page (being transcribed); for a dictation, a take
// released and transcribed; for quick dictate, a commit whose target window
// has gone (the text cannot be pasted and goes into the history).
enum class RecordingState { recording, paused, ready };
enum class Ending { leave, quit, terminate, kill };

bool isMeeting(Kind kind)
{
    return kind == Kind::meetingMicrophone || kind == Kind::meetingSystemAudio || kind == Kind::meetingBoth;
}

bool isAppAudio(Kind kind)
{
    return kind == Kind::appAudio || kind == Kind::appAudioWithMicrophone;
}

// A dictation is checked by its words: it is transcribed with the tiny
// Whisper model, from held-out sentences.
bool isDictation(Kind kind)
{
    return kind == Kind::dictation || kind == Kind::quickDictate;
}

const QStringList kDictationCategories{QStringLiteral("com.norrik.Corvane.HotkeyServiceCoordinator"),
                                       QStringLiteral("com.norrik.Corvane.RecordingRecovery"),
                                       QStringLiteral("com.norrik.Corvane.Dictations"),
                                       QStringLiteral("com.norrik.Corvane.SidebarViewModel"),
                                       QStringLiteral("com.norrik.Corvane.App")};
const QStringList kAppAudioCategories = AppAudioProgramSteps::categories(
    {QStringLiteral("com.norrik.Corvane.RecordingRecovery"), QStringLiteral("com.norrik.Corvane.App"),
     QStringLiteral("com.norrik.Corvane.MeetingTranscription")});

const QStringList kQuickDictateCategories{QStringLiteral("com.norrik.Corvane.QuickDictateWindowViewModel"),
                                          QStringLiteral("com.norrik.Corvane.GlobalShortcuts"),
                                          QStringLiteral("com.norrik.Corvane.RecordingRecovery"),
                                          QStringLiteral("com.norrik.Corvane.Dictations"),
                                          QStringLiteral("com.norrik.Corvane.SidebarViewModel"),
                                          QStringLiteral("com.norrik.Corvane.App")};

// The dictation chord as the keyboard holds it (the stored default).
const QString kDictationChord = QStringLiteral("ctrl+alt+super+d");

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

// Whether a player has played its file to the end, waiting for it as long as
// it still plays (one that ended while the steps went on is done, where
// waitForFinished would answer false).
bool playedToTheEnd(QProcess &player)
{
    if (player.state() != QProcess::NotRunning && !player.waitForFinished(30000))
        return false;
    return player.exitStatus() == QProcess::NormalExit && player.exitCode() == 0;
}

// One case of the table: what records, the state it is in, and how the page
// or the program ends; each case is a test of its own, since each starts the
// program twice and records real speech.
struct DurabilityCase
{
    Kind kind;
    RecordingState state;
    Ending ending;
    const char *name;
};

void PrintTo(const DurabilityCase &c, std::ostream *out)
{
    *out << c.name;
}

// The sound a case plays while it records, and where.
struct Speech
{
    QString text;
    QString fileName;
    bool intoMicrophone = true;
};

std::vector<Speech> speechOf(Kind kind)
{
    switch (kind) {
    case Kind::voiceMemo:
        return {{kMemoSpeech, QStringLiteral("memo.wav"), true}};
    case Kind::meetingMicrophone:
        return {{kRoomSpeech, QStringLiteral("room.wav"), true}};
    case Kind::meetingSystemAudio:
        return {{kRemoteSpeech, QStringLiteral("remote.wav"), false}};
    case Kind::meetingBoth:
        return {{kRoomSpeech, QStringLiteral("room.wav"), true}, {kRemoteSpeech, QStringLiteral("remote.wav"), false}};
    case Kind::appAudio:
        return {{kPodcastSpeech, QStringLiteral("podcast.wav"), false}};
    case Kind::appAudioWithMicrophone:
        return {{kPodcastSpeech, QStringLiteral("podcast.wav"), false}, {kRoomSpeech, QStringLiteral("room.wav"), true}};
    case Kind::dictation:
    case Kind::quickDictate:
        // Held-out sentences (speakHeldOutSentences).
        break;
    }
    return {};
}

// A meeting from Home's Zoom tile, the speech played meanwhile and notes
// written on its page, brought to `state`.
void recordAMeeting(ScreenProgram &program, PulseFixture &pulse, const PulseFixture::Microphone &microphone,
                    const std::vector<std::pair<Speech, QString>> &speech, RecordingState state)
{
    MeetingProgramSteps::startMeeting(program);
    if (::testing::Test::HasFatalFailure())
        return;
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Meeting capture stored as pending from its start")))
        << program.log().toStdString();
    std::vector<std::unique_ptr<QProcess>> players;
    for (const auto &[sound, file] : speech) {
        players.push_back(
            pulse.play(file, sound.intoMicrophone ? microphone.feedSinkName : PulseFixture::defaultSink()));
        ASSERT_NE(players.back(), nullptr);
    }
    MeetingProgramSteps::writeNotes(program, kMeetingNotes);
    if (::testing::Test::HasFatalFailure())
        return;
    for (const auto &player : players)
        ASSERT_TRUE(playedToTheEnd(*player));
    if (state == RecordingState::ready)
        MeetingProgramSteps::stopMeeting(program);
}

// A dictation take held on the chord while the speech plays; released and
// transcribed for ready.
void dictate(ScreenProgram &program, PulseFixture &pulse, const PulseFixture::Microphone &microphone,
             const QString &speech, RecordingState state)
{
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Hotkey installed"))) << program.log().toStdString();
    TestDisplay::xdotool({QStringLiteral("keydown"), kDictationChord});
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Dictation take stored as pending from its start")))
        << program.log().toStdString();
    auto player = pulse.play(speech, microphone.feedSinkName);
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(playedToTheEnd(*player));
    if (state == RecordingState::ready) {
        TestDisplay::xdotool({QStringLiteral("keyup"), QStringLiteral("d"), QStringLiteral("ctrl+alt+super")});
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Dictation pipeline completed"), 120s))
            << program.log().toStdString();
    }
}

// A capture of the podcast player from the source page while it speaks;
// with the microphone on, the room speaks into it at the same time.
void recordAppAudio(ScreenProgram &program, PulseFixture &pulse, const PulseFixture::Microphone &microphone,
                    const std::vector<std::pair<Speech, QString>> &speech, bool withMicrophone,
                    RecordingState state)
{
    AppAudioProgramSteps::startPodcastCapture(program, withMicrophone);
    if (::testing::Test::HasFatalFailure())
        return;
    ASSERT_TRUE(program.waitForLog(QStringLiteral("App audio capture stored as pending from its start")))
        << program.log().toStdString();
    std::vector<std::unique_ptr<QProcess>> players;
    for (const auto &[sound, file] : speech) {
        players.push_back(sound.intoMicrophone ? pulse.play(file, microphone.feedSinkName)
                                               : AppAudioProgramSteps::playAsPodcast(pulse, file));
        ASSERT_NE(players.back(), nullptr);
    }
    for (const auto &player : players)
        ASSERT_TRUE(playedToTheEnd(*player));
    if (state == RecordingState::ready) {
        program.click(AppAudioProgramSteps::stopButton);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("App audio recorder stopped"))) << program.log().toStdString();
    }
}

// Whether the quick-dictate editor said last that it holds the keyboard (its
// window is active and the editor has the focus in it).
bool editorHasTheKeyboard(const QString &log)
{
    return log.lastIndexOf(QStringLiteral("QuickDictate editor has the keyboard"))
        > log.lastIndexOf(QStringLiteral("QuickDictate editor lost the keyboard"));
}

// Quick dictate opened by its chord while another application's window is
// active, recording while the speech plays; for ready, that window then goes
// and Return commits.
void quickDictate(ScreenProgram &program, PulseFixture &pulse, const PulseFixture::Microphone &microphone,
                  const QString &speech, RecordingState state)
{
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Listening for quickDictate on"))) << program.log().toStdString();
    TextTargetWindow target(QStringLiteral("quick dictate target"));
    const QString window = QString::number(target.window());
    TestDisplay::activate(window);
    ASSERT_TRUE(waitUntil([&] { return TestDisplay::activeWindow() == window; }, 10s));
    TestDisplay::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+super+period")});
    ASSERT_FALSE(program.waitForWindow(QStringLiteral("^Quick Dictate$")).isEmpty()) << program.log().toStdString();
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Quick dictation stored as pending from its start")))
        << program.log().toStdString();
    auto player = pulse.play(speech, microphone.feedSinkName);
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(playedToTheEnd(*player));
    if (state != RecordingState::ready)
        return;
    target.kill();
    const QString editor = program.waitForWindow(QStringLiteral("^Quick Dictate$"));
    ASSERT_FALSE(editor.isEmpty());
    // The window manager passes the focus on as the target goes: the key
    // is pressed once the editor holds it again (a key sent while the focus
    // moves is lost).
    TestDisplay::activate(editor);
    ASSERT_TRUE(waitUntil([&] { return editorHasTheKeyboard(program.log()); }, 20s)) << program.log().toStdString();
    program.press(QStringLiteral("Return"), editor);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("QuickDictate kept the unpasted text"), 120s))
        << program.log().toStdString();
    EXPECT_TRUE(program.log().contains(QStringLiteral("Unpasted dictation kept in the history")))
        << program.log().toStdString();
}

// Leaves the page the recording is on for another sidebar destination (quick
// dictate: closes its window), then quits; a voice memo says it kept the memo
// as its page closed.
void leaveTheScreen(ScreenProgram &program, const DurabilityCase &c)
{
    if (c.kind != Kind::quickDictate)
        program.press(QStringLiteral("ctrl+5"));
    if (isMeeting(c.kind)) {
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected search"))) << program.log().toStdString();
    } else if (c.kind == Kind::quickDictate) {
        // Its editor is closed from the window's title bar: neither pasted
        // nor cancelled, so the take is kept (once committed, the history
        // holds it already).
        const QString window = program.waitForWindow(QStringLiteral("^Quick Dictate$"));
        ASSERT_FALSE(window.isEmpty());
        ASSERT_TRUE(program.closeWindow(window));
        if (c.state == RecordingState::recording) {
            ASSERT_TRUE(program.waitForLog(QStringLiteral("Quick dictation kept as its window closes")))
                << program.log().toStdString();
        } else {
            ASSERT_TRUE(waitUntil(
                [&] { return TestDisplay::visibleWindowsOf(program.processId(), QStringLiteral("^Quick Dictate$")).isEmpty(); },
                10s));
        }
    } else if (isAppAudio(c.kind)) {
        // What was recorded is still transcribed once its page has gone
        // (a stopped capture: now, or at the next start).
        if (c.state == RecordingState::recording) {
            ASSERT_TRUE(program.waitForLog(QStringLiteral("App audio page left while recording")))
                << program.log().toStdString();
            ASSERT_TRUE(program.waitForLog(QStringLiteral("App audio left behind by its page transcribed"), 120s))
                << program.log().toStdString();
        } else {
            ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected search"))) << program.log().toStdString();
        }
    } else {
        // While the memo records or is paused the window asks first; the
        // user answers Stop and Leave (the button after Keep Recording,
        // which has the keyboard).
        if (c.state != RecordingState::ready) {
            ASSERT_TRUE(program.waitForLog(QStringLiteral("Leaving the page that records is held")))
                << program.log().toStdString();
            program.press(QStringLiteral("Tab"));
            program.press(QStringLiteral("space"));
        }
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Voice Memo kept as the flow closed")));
        if (c.state != RecordingState::ready) {
            ASSERT_TRUE(program.waitForLog(QStringLiteral("Voice Memo closed while recording — stopped")));
        }
    }
    ASSERT_TRUE(quitProgram(program));
}

// Whether the next start transcribes what the case left pending: a dictation
// cut off before its transcript (into the history, pasted nowhere), and app
// audio cut off by the program's end. Memos wait in the queue; meetings wait
// for a model (none is installed for them).
bool transcribedAtNextStart(const DurabilityCase &c)
{
    switch (c.kind) {
    case Kind::dictation:
        return c.state == RecordingState::recording;
    case Kind::quickDictate:
        return c.state == RecordingState::recording;
    case Kind::appAudio:
    case Kind::appAudioWithMicrophone:
        return c.state == RecordingState::recording && c.ending != Ending::leave;
    default:
        return false;
    }
}

// The title the stored row has; none where it is the default of its time.
std::optional<QString> titleOf(const DurabilityCase &c)
{
    if (c.kind == Kind::dictation || c.kind == Kind::quickDictate)
        return std::nullopt;
    if (isAppAudio(c.kind))
        return QStringLiteral("Podcast Audio");
    return isMeeting(c.kind) ? QStringLiteral("Zoom Meeting") : QStringLiteral("Memo ") + QString::fromLatin1(c.name);
}

} // namespace

class RecordingStatesProgram : public ::testing::TestWithParam<DurabilityCase>
{
};

TEST_P(RecordingStatesProgram, ARecordingSurvivesLeavingQuittingAndKill)
{
    if (!speechToolsAvailable())
        GTEST_SKIP() << "espeak-ng is not installed";
    CORVANE_REQUIRE_PULSE(pulse);
    const auto microphone = pulse->addDefaultMicrophone(QStringLiteral("desk_mic"));
    ASSERT_TRUE(microphone.has_value());
    const DurabilityCase &c = GetParam();
    TempDir dir;
    std::vector<std::pair<Speech, QString>> speech;
    for (const Speech &sound : speechOf(c.kind)) {
        speech.emplace_back(sound, dir.filePath(sound.fileName));
        ASSERT_TRUE(speakToWav(sound.text, speech.back().second));
    }
    if (isDictation(c.kind)) {
        const SpokenSentences sentences = speakHeldOutSentences(dir, QStringLiteral("dictation"), {6, 8});
        ASSERT_FALSE(sentences.file.isEmpty());
        speech.emplace_back(Speech{sentences.text(), QStringLiteral("dictation.wav"), true}, sentences.file);
    }

    // The podcast player plays quietly from the start, so the source page
    // lists it.
    std::unique_ptr<QProcess> idlePodcast;
    if (isAppAudio(c.kind)) {
        const QString quiet = makeTone(dir.filePath(QStringLiteral("quiet.wav")), 120.0, 440, 0.0);
        ASSERT_FALSE(quiet.isEmpty());
        idlePodcast = AppAudioProgramSteps::playAsPodcast(*pulse, quiet);
        ASSERT_NE(idlePodcast, nullptr);
    }
    std::optional<StandInZoom> zoom;
    if (isMeeting(c.kind)) {
        zoom.emplace();
        ASSERT_TRUE(zoom->isRunning());
    }
    ScreenProgram program(isMeeting(c.kind)                ? kMeetingCategories
                          : c.kind == Kind::dictation ? kDictationCategories
                          : isAppAudio(c.kind)        ? kAppAudioCategories
                          : c.kind == Kind::quickDictate ? kQuickDictateCategories
                                                      : kDurabilityCategories);
    if (isMeeting(c.kind))
        MeetingProgramSteps::markSidebarRows(program);
    // A meeting needs no model to be recorded (Home's tiles stay where the
    // meeting steps find them); it waits for one to be transcribed.
    // Quick dictate opens its editor only with a streaming model.
    // A dictation's words are checked: the tiny Whisper model writes them.
    if (isDictation(c.kind)) {
        ASSERT_TRUE(installSpeechTestStreamingModel(program));
    } else if (!isMeeting(c.kind)) {
        EXPECT_TRUE(program.installTestSpeechModel());
    }
    if (isAppAudio(c.kind))
        AppAudioProgramSteps::installDesktopEntry(program);
    ASSERT_TRUE(program.start());
    if (isMeeting(c.kind)) {
        recordAMeeting(program, *pulse, *microphone, speech, c.state);
    } else if (isAppAudio(c.kind)) {
        recordAppAudio(program, *pulse, *microphone, speech, c.kind == Kind::appAudioWithMicrophone, c.state);
    } else if (c.kind == Kind::quickDictate) {
        quickDictate(program, *pulse, *microphone, speech.front().second, c.state);
    } else if (c.kind == Kind::dictation) {
        dictate(program, *pulse, *microphone, speech.front().second, c.state);
    } else {
        recordAMemo(program, *pulse, *microphone, speech.front().second, *titleOf(c));
        if (::testing::Test::HasFatalFailure())
            return;
        if (c.state == RecordingState::paused) {
            program.click(pauseButton);
            ASSERT_TRUE(program.waitForLog(QStringLiteral("recording paused")));
        } else if (c.state == RecordingState::ready) {
            finishMemo(program);
            if (::testing::Test::HasFatalFailure())
                return;
            // Play on the ready screen moves the playhead through the memo.
            program.screenshot(QStringLiteral("recording-durability-") + QString::fromLatin1(c.name)
                               + QStringLiteral("-ready"));
            program.click(readyPlayButton(program));
            ASSERT_TRUE(program.waitForLog(QStringLiteral("Toggle playback (voiceMemo) → playing")))
                << program.log().toStdString();
            ASSERT_TRUE(program.waitForLog(QStringLiteral("Playhead (voiceMemo) at 2 s"), 30s))
                << program.log().toStdString();
        }
    }
    if (::testing::Test::HasFatalFailure())
        return;
    program.screenshot(QStringLiteral("recording-durability-") + QString::fromLatin1(c.name));

    switch (c.ending) {
    case Ending::leave:
        leaveTheScreen(program, c);
        if (::testing::Test::HasFatalFailure())
            return;
        break;
    case Ending::quit:
        ASSERT_TRUE(quitProgram(program)) << program.log().toStdString();
        if (c.kind == Kind::voiceMemo) {
            EXPECT_TRUE(program.log().contains(QStringLiteral("Voice Memo kept as the flow closed")))
                << program.log().toStdString();
        } else if (isAppAudio(c.kind)) {
            if (c.state == RecordingState::recording) {
                EXPECT_TRUE(program.log().contains(QStringLiteral("App audio capture kept as its page closes")))
                    << program.log().toStdString();
            }
        } else if (c.kind == Kind::quickDictate) {
            if (c.state == RecordingState::recording) {
                EXPECT_TRUE(program.log().contains(QStringLiteral("Quick dictation kept as its window closes")))
                    << program.log().toStdString();
            }
        } else if (c.kind == Kind::dictation) {
            if (c.state == RecordingState::recording) {
                EXPECT_TRUE(program.log().contains(QStringLiteral("Dictation take kept with")))
                    << program.log().toStdString();
            }
        } else if (c.state == RecordingState::recording) {
            EXPECT_TRUE(program.log().contains(QStringLiteral("Meeting capture kept as the program ends")))
                << program.log().toStdString();
        }
        break;
    case Ending::terminate:
        // The session ends (SIGTERM): kept as a quit keeps it, without a question.
        ASSERT_TRUE(program.terminate(30s)) << program.log().toStdString();
        EXPECT_TRUE(program.log().contains(QStringLiteral("Quit on signal 15"))) << program.log().toStdString();
        EXPECT_TRUE(program.log().contains(c.kind == Kind::voiceMemo
                                               ? QStringLiteral("Voice Memo kept as the flow closed")
                                               : QStringLiteral("Meeting capture kept as the program ends")))
            << program.log().toStdString();
        break;
    case Ending::kill:
        program.kill();
        break;
    }
    if (c.kind == Kind::dictation)
        TestDisplay::xdotool({QStringLiteral("keyup"), QStringLiteral("d"), QStringLiteral("ctrl+alt+super")});

    // The next start recovers it.
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Recording recovery at start-up"), 2));
    if (transcribedAtNextStart(c)) {
        const QString transcribed = c.kind == Kind::appAudio ? QStringLiteral("Recovered app audio transcribed")
            : c.kind == Kind::appAudioWithMicrophone         ? QStringLiteral("Two-track recording transcribed")
                                                             : QStringLiteral("Recovered dictation transcribed");
        ASSERT_TRUE(program.waitForLog(transcribed, 180s))
            << program.log().toStdString();
    } else if (isAppAudio(c.kind) && c.state == RecordingState::ready) {
        // Stopped and being transcribed as it ended: the transcript was
        // stored before the end, or is at this start.
        ASSERT_TRUE(program.waitForLog(QStringLiteral("persisted transcript"), 180s))
            << program.log().toStdString();
    }
    // The Dictations screen lists the dictation (with its words).
    if (isDictation(c.kind)) {
        program.press(QStringLiteral("ctrl+4"));
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected dictations"))) << program.log().toStdString();
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Listed 1 dictations"))) << program.log().toStdString();
        program.screenshot(QStringLiteral("recording-durability-") + QString::fromLatin1(c.name)
                           + QStringLiteral("-dictations"));
    }
    // Rows that are fine are no fault at start-up.
    EXPECT_FALSE(program.log().contains(QStringLiteral("names no two-track sidecar"))) << program.log().toStdString();
    ASSERT_TRUE(quitProgram(program));
    if (idlePodcast) {
        idlePodcast->kill();
        idlePodcast->waitForFinished();
    }

    StoredRows rows;
    const std::optional<StoredRecording> stored = readStoredRecording(program, &rows);
    ASSERT_EQ(rows.recordings, 1) << "exactly one recording row";
    ASSERT_TRUE(stored.has_value());
    if (const auto title = titleOf(c)) {
        EXPECT_EQ(stored->title, *title);
    }
    ASSERT_FALSE(stored->file.isEmpty()) << "the row names its audio file";
    ASSERT_TRUE(stored->fileSeconds.has_value()) << "the audio on disk is readable: " << stored->file.toStdString();
    EXPECT_GT(*stored->fileSeconds, 3.0) << "the spoken sentences reached the disk";
    EXPECT_NEAR(stored->seconds, *stored->fileSeconds, 1.0) << "the stored length is the audio's";
    EXPECT_TRUE(stored->unownedFiles.isEmpty()) << stored->unownedFiles.join(u' ').toStdString();
    if (isDictation(c.kind) || isAppAudio(c.kind)) {
        // Finished, or cut off and transcribed at the next start: a
        // dictation into the history, in the words that were said.
        EXPECT_FALSE(stored->pending);
        EXPECT_EQ(stored->transcripts, 1);
        EXPECT_EQ(stored->sidecar.has_value(), c.kind == Kind::appAudioWithMicrophone) << "both tracks are named";
        if (isDictation(c.kind)) {
            // However the take ended, what reached the disk is decoded as a
            // whole recording is: the sentences, within a word or two of the
            // batch engine's reading of the file played.
            const WordErrorRate wer = WordErrorRate::of(speech.front().first.text, stored->transcriptText);
            const WordErrorRate batch = WordErrorRate::of(speech.front().first.text, batchWords(speech.front().second));
            std::printf("dictation cut off (%s): %s, batch %s\n", c.name, qPrintable(wer.summary()),
                        qPrintable(batch.summary()));
            EXPECT_LE(wer.rate(), storedErrorLimit(batch))
                << "said: " << speech.front().first.text.toStdString()
                << "\nstored: " << stored->transcriptText.toStdString();
        }
    } else if (isMeeting(c.kind)) {
        EXPECT_TRUE(stored->pending) << "it waits for its transcript";
        EXPECT_TRUE(stored->sidecar.has_value()) << "both tracks are named";
        EXPECT_EQ(stored->meetingNotes, kMeetingNotes);
        EXPECT_TRUE(stored->meetingEnded) << "the meeting is not left open";
    } else {
        EXPECT_TRUE(stored->pending) << "it waits in the queue for transcription";
        EXPECT_EQ(stored->rows, (StoredRows{1, 2, 1, 1})) << "its takes, marker and note";
    }
}

// Every state each kind has, with each way its page or the program ends. A
// meeting's sound source matters while it records (which tracks hold the
// audio); once stopped, one source stands for all. A dictation has no page
// to leave: it records on the chord, over whatever window is in front. App
// audio records with the microphone off (one file) and on (two tracks and a
// sidecar); once stopped it is being transcribed as the page or the program
// ends. Quick dictate's editor is its own window over another application's:
// it is closed from its title bar, quit or killed while it records, or after
// a commit its target window did not live to take (a pasted or cancelled one
// keeps nothing, by design). Neither a meeting, app audio nor a dictation
// pauses.
INSTANTIATE_TEST_SUITE_P(
    EveryState, RecordingStatesProgram,
    ::testing::Values(
        DurabilityCase{Kind::voiceMemo, RecordingState::recording, Ending::leave, "memo-recording-leave"},
        DurabilityCase{Kind::voiceMemo, RecordingState::recording, Ending::quit, "memo-recording-quit"},
        DurabilityCase{Kind::voiceMemo, RecordingState::recording, Ending::terminate, "memo-recording-terminate"},
        DurabilityCase{Kind::voiceMemo, RecordingState::recording, Ending::kill, "memo-recording-kill"},
        DurabilityCase{Kind::voiceMemo, RecordingState::paused, Ending::leave, "memo-paused-leave"},
        DurabilityCase{Kind::voiceMemo, RecordingState::paused, Ending::quit, "memo-paused-quit"},
        DurabilityCase{Kind::voiceMemo, RecordingState::paused, Ending::kill, "memo-paused-kill"},
        DurabilityCase{Kind::voiceMemo, RecordingState::ready, Ending::leave, "memo-ready-leave"},
        DurabilityCase{Kind::voiceMemo, RecordingState::ready, Ending::quit, "memo-ready-quit"},
        DurabilityCase{Kind::voiceMemo, RecordingState::ready, Ending::kill, "memo-ready-kill"},
        DurabilityCase{Kind::meetingMicrophone, RecordingState::recording, Ending::leave, "meeting-mic-recording-leave"},
        DurabilityCase{Kind::meetingMicrophone, RecordingState::recording, Ending::quit, "meeting-mic-recording-quit"},
        DurabilityCase{Kind::meetingMicrophone, RecordingState::recording, Ending::kill, "meeting-mic-recording-kill"},
        DurabilityCase{Kind::meetingSystemAudio, RecordingState::recording, Ending::leave,
                       "meeting-system-recording-leave"},
        DurabilityCase{Kind::meetingSystemAudio, RecordingState::recording, Ending::quit,
                       "meeting-system-recording-quit"},
        DurabilityCase{Kind::meetingSystemAudio, RecordingState::recording, Ending::kill,
                       "meeting-system-recording-kill"},
        DurabilityCase{Kind::meetingBoth, RecordingState::recording, Ending::leave, "meeting-both-recording-leave"},
        DurabilityCase{Kind::meetingBoth, RecordingState::recording, Ending::quit, "meeting-both-recording-quit"},
        DurabilityCase{Kind::meetingBoth, RecordingState::recording, Ending::terminate,
                       "meeting-both-recording-terminate"},
        DurabilityCase{Kind::meetingBoth, RecordingState::recording, Ending::kill, "meeting-both-recording-kill"},
        DurabilityCase{Kind::meetingBoth, RecordingState::ready, Ending::leave, "meeting-both-stopped-leave"},
        DurabilityCase{Kind::meetingBoth, RecordingState::ready, Ending::quit, "meeting-both-stopped-quit"},
        DurabilityCase{Kind::meetingBoth, RecordingState::ready, Ending::kill, "meeting-both-stopped-kill"},
        DurabilityCase{Kind::dictation, RecordingState::recording, Ending::quit, "dictation-recording-quit"},
        DurabilityCase{Kind::dictation, RecordingState::recording, Ending::kill, "dictation-recording-kill"},
        DurabilityCase{Kind::dictation, RecordingState::ready, Ending::quit, "dictation-ready-quit"},
        DurabilityCase{Kind::dictation, RecordingState::ready, Ending::kill, "dictation-ready-kill"},
        DurabilityCase{Kind::appAudio, RecordingState::recording, Ending::leave, "app-audio-recording-leave"},
        DurabilityCase{Kind::appAudio, RecordingState::recording, Ending::quit, "app-audio-recording-quit"},
        DurabilityCase{Kind::appAudio, RecordingState::recording, Ending::kill, "app-audio-recording-kill"},
        DurabilityCase{Kind::appAudioWithMicrophone, RecordingState::recording, Ending::leave,
                       "app-audio-mic-recording-leave"},
        DurabilityCase{Kind::appAudioWithMicrophone, RecordingState::recording, Ending::quit,
                       "app-audio-mic-recording-quit"},
        DurabilityCase{Kind::appAudioWithMicrophone, RecordingState::recording, Ending::kill,
                       "app-audio-mic-recording-kill"},
        DurabilityCase{Kind::appAudio, RecordingState::ready, Ending::leave, "app-audio-stopped-leave"},
        DurabilityCase{Kind::appAudio, RecordingState::ready, Ending::quit, "app-audio-stopped-quit"},
        DurabilityCase{Kind::appAudio, RecordingState::ready, Ending::kill, "app-audio-stopped-kill"},
        DurabilityCase{Kind::quickDictate, RecordingState::recording, Ending::leave, "quick-dictate-recording-leave"},
        DurabilityCase{Kind::quickDictate, RecordingState::recording, Ending::quit, "quick-dictate-recording-quit"},
        DurabilityCase{Kind::quickDictate, RecordingState::recording, Ending::kill, "quick-dictate-recording-kill"},
        DurabilityCase{Kind::quickDictate, RecordingState::ready, Ending::leave, "quick-dictate-unpasted-leave"},
        DurabilityCase{Kind::quickDictate, RecordingState::ready, Ending::quit, "quick-dictate-unpasted-quit"},
        DurabilityCase{Kind::quickDictate, RecordingState::ready, Ending::kill, "quick-dictate-unpasted-kill"}),
    [](const ::testing::TestParamInfo<DurabilityCase> &info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

// Live captions keep no audio: what a session keeps is the lines it heard.
// A session listens to held-out sentences (the tiny Whisper model), then its
// panel is closed and the program quit, the program is quit with the panel
// open, or the program is killed; after the next start the library holds
// one captions transcript with the lines that were shown, and no checkpoint
// is left.
struct CaptionsCase
{
    Ending ending;
    const char *name;
};

class CaptionsSessionProgram : public ::testing::TestWithParam<CaptionsCase>
{
};

TEST_P(CaptionsSessionProgram, TheLinesHeardAreInTheLibraryAfterTheNextStart)
{
    using namespace LiveCaptionsProgramSteps;
    CORVANE_REQUIRE_PULSE(pulse);
    if (!speechToolsAvailable(true))
        GTEST_SKIP() << "espeak-ng is not installed";
    const CaptionsCase &c = GetParam();
    const auto microphone = pulse->addDefaultMicrophone(QStringLiteral("caption_mic"));
    ASSERT_TRUE(microphone.has_value());
    TempDir dir;
    const SpokenSentences speech = speakHeldOutSentences(dir, QStringLiteral("captions"), {6, 8});
    ASSERT_FALSE(speech.file.isEmpty());

    ScreenProgram program(LiveCaptionsProgramSteps::categories(
        {QStringLiteral("com.norrik.Corvane.RecordingRecovery"), QStringLiteral("com.norrik.Corvane.App")}));
    ASSERT_TRUE(installSpeechTestStreamingModel(program));
    ASSERT_TRUE(program.start());
    // Whole seconds, as the stored dates keep them.
    const QDateTime opened = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    program.press(QStringLiteral("ctrl+shift+l"));
    const QString window = program.waitForWindow(captionsTitle);
    ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
    ASSERT_TRUE(program.waitForLog(QStringLiteral("loadingState → ready"), 60s)) << program.log().toStdString();
    ASSERT_TRUE(
        waitUntil([&] { return pulse->isRecordedFrom(microphone->sourceName, QStringLiteral("Corvane")); }, 60s));
    ASSERT_TRUE(pulse->playAndWait(speech.file, microphone->feedSinkName));
    // How well the panel hears is the captions tests' matter (a loaded
    // machine starves live recognition); here it must have shown lines.
    const WordErrorRate heard = waitForLiveWords(program, speech.text(), captionedWords);
    const QString captioned = captionedWords(program.log());
    ASSERT_LT(heard.rate(), 0.9) << WordErrorRate::alignment(speech.text(), captioned).toStdString();
    // Every line shown has reached the session's checkpoint (a kill keeps
    // only what is there).
    EXPECT_TRUE(waitUntil([&] { return checkpointLines(program) >= shownSegments(program.log()) + 1; }, 15s))
        << checkpointLines(program) << " checkpoint lines for " << shownSegments(program.log()) << " segments shown";
    program.screenshot(QStringLiteral("recording-durability-") + QString::fromLatin1(c.name));

    switch (c.ending) {
    case Ending::leave:
        ASSERT_TRUE(program.closeWindow(window));
        ASSERT_TRUE(program.waitForLog(QStringLiteral("The captions window closed"))) << program.log().toStdString();
        ASSERT_TRUE(quitProgram(program)) << program.log().toStdString();
        break;
    case Ending::quit:
        ASSERT_TRUE(quitProgram(program)) << program.log().toStdString();
        break;
    case Ending::terminate:
        ASSERT_TRUE(program.terminate(30s)) << program.log().toStdString();
        break;
    case Ending::kill:
        program.kill();
        break;
    }

    const QDateTime restarted = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Recording recovery at start-up"), 2)) << program.log().toStdString();
    const QString recoveryFolder = program.dataFolder() + QStringLiteral("/live-captions-recovery");
    EXPECT_TRUE(waitUntil([&] { return QDir(recoveryFolder).entryList(QDir::Files).isEmpty(); }, 30s))
        << "no checkpoint is left once its lines are in the library";
    ASSERT_TRUE(quitProgram(program)) << program.log().toStdString();

    const auto library = openLibrary(program);
    const auto recordings = library->mainContext().fetch<Recording>();
    ASSERT_EQ(recordings.size(), 1u) << "one session, stored once";
    EXPECT_TRUE(recordings.front()->title().startsWith(QStringLiteral("Live Captions — ")))
        << recordings.front()->title().toStdString();
    // Dated and titled when the session started, however it ended (not when
    // the program started again and stored what a kill left).
    const QDateTime storedAt = recordings.front()->createdAt();
    EXPECT_GE(storedAt, opened) << storedAt.toString(Qt::ISODateWithMs).toStdString();
    EXPECT_LT(storedAt, restarted) << storedAt.toString(Qt::ISODateWithMs).toStdString();
    // The title's words as the program reads them.
    static const bool translated = installTranslations(*QCoreApplication::instance());
    ASSERT_TRUE(translated);
    EXPECT_EQ(recordings.front()->title(), LiveCaptionSessionStore::defaultTitle(storedAt));
    EXPECT_EQ(library->mainContext().fetch<Transcript>().size(), 1u);
    // The lines shown, in order; the newest moment may be missing after a
    // kill (a line confirmed just before it may not have reached the
    // checkpoint yet).
    const QString stored = storedWords(program.dataFolder());
    EXPECT_LE(WordErrorRate::of(captioned, stored).rate(), 0.15)
        << "stored: " << stored.toStdString() << "\nshown: " << captioned.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryEnding, CaptionsSessionProgram,
                         ::testing::Values(CaptionsCase{Ending::leave, "captions-leave"},
                                           CaptionsCase{Ending::quit, "captions-quit"},
                                           CaptionsCase{Ending::kill, "captions-kill"}),
                         [](const ::testing::TestParamInfo<CaptionsCase> &info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// A new-memo link handed to the program while a memo records neither opens
// a second memo page nor ends the recording: the link waits, the page shows
// a notice saying so, the booth keeps recording (a marker still lands), and
// Finish stores a memo of the audio.
TEST(VoiceMemoDurabilityProgram, AMemoLinkWhileRecordingLeavesTheRecordingRunning)
{
    CORVANE_REQUIRE_PULSE(pulse);
    ASSERT_TRUE(pulse->addDefaultMicrophone(QStringLiteral("desk_mic")).has_value());
    ScreenProgram program(kDurabilityCategories);
    EXPECT_TRUE(program.installTestSpeechModel());
    ASSERT_TRUE(program.start());
    startMemo(program, QStringLiteral("First memo"));
    if (::testing::Test::HasFatalFailure())
        return;

    openLink(program, QStringLiteral("corvane://voice-memo/new?title=Second%20memo"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("A new-memo link arrived while a memo records")));
    // The page says the link's memo waits, not only the log.
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Memo link notice shown")));
    program.screenshot(QStringLiteral("voice-memo-durability-link-while-recording"));
    program.press(QStringLiteral("ctrl+m"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Marker dropped at")));
    EXPECT_EQ(program.log().count(QStringLiteral("Opening the voice-memo page")), 1) << "no second memo page";
    EXPECT_FALSE(program.log().contains(QStringLiteral("while recording — finishing with what was written")));
    finishMemo(program);
    ASSERT_TRUE(quitProgram(program));

    const std::optional<StoredRecording> memo = readStoredRecording(program);
    ASSERT_TRUE(memo.has_value()) << "exactly one recording row";
    EXPECT_EQ(memo->title, QStringLiteral("First memo"));
    EXPECT_EQ(memo->rows.markers, 1);
}

// Finish pressed while a typed note waits in the composer keeps the note.
TEST(VoiceMemoDurabilityProgram, FinishKeepsANoteTypedButNotSaved)
{
    CORVANE_REQUIRE_PULSE(pulse);
    ASSERT_TRUE(pulse->addDefaultMicrophone(QStringLiteral("desk_mic")).has_value());
    ScreenProgram program(kDurabilityCategories);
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
