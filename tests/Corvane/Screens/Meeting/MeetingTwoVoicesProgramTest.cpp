// A meeting of two people recorded in the real program on the real tiny
// model: one speaks into the microphone, the other through the meeting
// client (the second voice played as the stand-in "zoom" process's sound),
// turn about, with pauses. While it records, the meeting's live tab shows
// what the microphone hears; once it is stopped, the stored transcript
// holds both sides' words, each side under a speaker of its own (the
// microphone's is You), and the page that takes over from the meeting shows
// both. Every figure is printed beside the batch engine's on the same
// conversation in one file. Screenshots in the light and the dark scheme.
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Models/Transcript.h"

#include "support/PulseFixture.h"
#include "support/RunTask.h"
#include "support/TempDir.h"
#include "support/TwoVoiceSpeech.h"
#include "support/WordErrorRate.h"
#include "support/Screens/MeetingProgramSteps.h"
#include "support/Screens/ScreenProgram.h"
#include "support/Screens/ShownParagraphs.h"
#include "support/Screens/SpokenSentences.h"
#include "support/Screens/StreamingTestModel.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <set>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {
// Named: the screen tests are compiled in batches that share one scope.
namespace TwoVoiceMeeting {

using namespace MeetingProgramSteps;

// The microphone's voice (the first of the conversation) and the meeting
// client's.
constexpr int kMicrophoneVoice = 0;
constexpr int kClientVoice = 1;

struct BatchFigures
{
    WordErrorRate overall;
    std::array<WordErrorRate, 2> voices;
};

// The batch engine on the whole conversation in one file, each segment's
// words credited to the voice of the turn it lies in.
BatchFigures batchFigures(const TwoVoiceSpeech &speech)
{
    std::array<QStringList, 2> heard;
    QStringList all;
    for (const SpeechResult &result : batchResults(speech.file)) {
        for (const SpeechSegment &segment : result.segments) {
            const QString text = segment.text.trimmed();
            all << text;
            heard[std::size_t(speech.voiceAt((segment.startSeconds + segment.endSeconds) / 2.0))] << text;
        }
    }
    BatchFigures figures;
    figures.overall = WordErrorRate::of(speech.text(), all.join(u' '));
    for (int voice : {kMicrophoneVoice, kClientVoice})
        figures.voices[std::size_t(voice)] = WordErrorRate::of(speech.textOf(voice), heard[std::size_t(voice)].join(u' '));
    std::printf("batch engine on the same conversation: %s; microphone's voice %s, client's voice %s\n  %s\n",
                qPrintable(figures.overall.summary()), qPrintable(figures.voices[0].summary()),
                qPrintable(figures.voices[1].summary()),
                qPrintable(WordErrorRate::alignment(speech.text(), all.join(u' '))));
    return figures;
}

// Plays the turns one after another, each once the one before has been
// played: the microphone's voice into the microphone, the other as the
// meeting client's playback on the default output.
void playTheTurns(const PulseFixture &pulse, const PulseFixture::Microphone &microphone, const TwoVoiceSpeech &speech)
{
    ASSERT_EQ(speech.turnFiles.size(), qsizetype(speech.turns.size()));
    for (std::size_t turn = 0; turn < speech.turns.size(); ++turn) {
        const QString &file = speech.turnFiles[qsizetype(turn)];
        const auto player = speech.turns[turn].voice == kMicrophoneVoice
            ? pulse.play(file, microphone.feedSinkName)
            : pulse.play(file, PulseFixture::defaultSink(), QStringLiteral("zoom"));
        ASSERT_TRUE(player->waitForFinished(60000) && player->exitStatus() == QProcess::NormalExit
                    && player->exitCode() == 0)
            << "playing " << file.toStdString() << " failed: " << player->readAllStandardError().toStdString();
    }
}

struct StoredSegment
{
    QString speaker; // empty for a segment on nobody
    bool you = false;
    std::optional<AudioSource> source;
    QString text;
};

struct StoredMeeting
{
    QStringList speakers;
    std::vector<StoredSegment> segments; // in time order
};

// The library's one recording's transcript, read once the program has ended.
StoredMeeting readStoredMeeting(const ScreenProgram &program)
{
    const auto library = RecordingProgramSteps::openLibrary(program);
    ModelContext &context = library->mainContext();
    StoredMeeting stored;
    for (const auto &speaker : context.fetch<Speaker>())
        stored.speakers << speaker->name();
    const auto recordings = context.fetch<Recording>();
    if (recordings.size() != 1 || !recordings.front()->transcript())
        return stored;
    auto segments = recordings.front()->transcript()->segments();
    std::ranges::stable_sort(segments, {}, [](const auto &segment) { return segment->startSeconds(); });
    for (const auto &segment : segments) {
        const auto speaker = segment->speaker();
        stored.segments.push_back({speaker ? speaker->name() : QString(), speaker && speaker->isUser(),
                                   segment->audioSource(), segment->text()});
    }
    return stored;
}

QString sourceName(const std::optional<AudioSource> &source)
{
    if (!source)
        return QStringLiteral("none");
    switch (*source) {
    case AudioSource::microphone:
        return QStringLiteral("microphone");
    case AudioSource::systemAudio:
        return QStringLiteral("systemAudio");
    case AudioSource::unknown:
        break;
    }
    return QStringLiteral("unknown");
}

void meetTwoVoices(bool dark)
{
    const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    CORVANE_REQUIRE_PULSE(pulse);
    const auto microphone = pulse->addDefaultMicrophone(QStringLiteral("room_mic"));
    ASSERT_TRUE(microphone.has_value());
    TempDir dir;
    const TwoVoiceSpeech speech = speakTwoVoiceTurns(dir.path());
    ASSERT_FALSE(speech.file.isEmpty());
    const BatchFigures batch = batchFigures(speech);

    StandInZoom zoom;
    ASSERT_TRUE(zoom.isRunning());
    ScreenProgram program(categories({QStringLiteral("com.norrik.Corvane.MeetingTranscription"),
                                      QStringLiteral("com.norrik.Corvane.TranscriptReading")}));
    if (dark && !program.preferDarkScheme())
        GTEST_SKIP() << "the session already has a settings portal";
    ASSERT_TRUE(installSpeechTestStreamingModel(program));
    program.revealPrivateLog();
    markSidebarRows(program);
    ASSERT_TRUE(program.start());
    startMeetingOnItsLiveTab(program, *pulse, microphone->sourceName);
    if (::testing::Test::HasFatalFailure())
        return;

    playTheTurns(*pulse, *microphone, speech);
    if (::testing::Test::HasFatalFailure())
        return;
    // The live tab hears the microphone: its words are the microphone's voice.
    const QString microphoneSaid = speech.textOf(kMicrophoneVoice);
    const WordErrorRate live = waitForLiveWords(program, microphoneSaid, confirmedLiveWords);
    const QString liveWords = confirmedLiveWords(program.log());
    std::printf("meeting live tab (%s), the microphone's voice: %s, batch %s\n  %s\n", qPrintable(scheme),
                qPrintable(live.summary()), qPrintable(batch.voices[kMicrophoneVoice].summary()),
                qPrintable(WordErrorRate::alignment(microphoneSaid, liveWords)));
    EXPECT_LE(live.rate(), liveErrorLimit(batch.voices[kMicrophoneVoice]))
        << WordErrorRate::alignment(microphoneSaid, liveWords).toStdString();
    // Live recognition listens to the microphone alone: the client's side
    // first appears in the stored transcript.
    std::printf("meeting live tab (%s) beside the whole conversation: %s\n", qPrintable(scheme),
                qPrintable(WordErrorRate::of(speech.text(), liveWords).summary()));
    program.screenshot(QStringLiteral("meeting-two-voices-program-live-") + scheme);

    stopMeeting(program);
    if (::testing::Test::HasFatalFailure())
        return;
    // The open page hands over to the transcript once it is stored.
    ASSERT_TRUE(program.waitForLog(QStringLiteral("The meeting is complete: opening its transcript"), 180s))
        << program.log().right(6000).toStdString();
    ASSERT_TRUE(waitUntil([&] { return shownParagraphs(program.log()).size() >= 2; }, 60s))
        << program.log().right(6000).toStdString();
    program.screenshot(QStringLiteral("meeting-two-voices-program-transcript-") + scheme);
    std::set<QString> pageSpeakers;
    for (const ShownParagraph &paragraph : shownParagraphs(program.log()))
        pageSpeakers.insert(paragraph.speaker);
    EXPECT_EQ(pageSpeakers.size(), 2u) << "the page's paragraphs are under " << pageSpeakers.size() << " speakers";
    program.kill();

    const StoredMeeting stored = readStoredMeeting(program);
    ASSERT_FALSE(stored.segments.empty()) << "no transcript was stored";
    EXPECT_EQ(stored.speakers.size(), 2) << stored.speakers.join(u',').toStdString();
    std::vector<std::pair<QString, QString>> heard;
    std::map<QString, QStringList> wordsOf;
    QStringList all;
    for (const StoredSegment &segment : stored.segments) {
        EXPECT_FALSE(segment.speaker.isEmpty()) << "a segment on nobody: " << segment.text.toStdString();
        heard.emplace_back(segment.speaker, segment.text);
        wordsOf[segment.speaker] << segment.text;
        all << segment.text;
    }
    const QString recognised = all.join(u' ');
    const WordErrorRate overall = WordErrorRate::of(speech.text(), recognised);
    const VoiceAttribution credited = attributeToVoices(speech, heard);
    std::printf("meeting transcript (%s): %s, batch %s; %s\n  %s\n", qPrintable(scheme), qPrintable(overall.summary()),
                qPrintable(batch.overall.summary()), qPrintable(credited.summary()),
                qPrintable(WordErrorRate::alignment(speech.text(), recognised)));
    EXPECT_LE(overall.rate(), storedErrorLimit(batch.overall))
        << WordErrorRate::alignment(speech.text(), recognised).toStdString();
    ASSERT_TRUE(credited.separatesTheVoices()) << credited.summary().toStdString();
    EXPECT_EQ(credited.rightWords, credited.matchedWords) << credited.summary().toStdString();

    // Each speaker's words against what its voice said, and the side each
    // segment was heard on against its speaker.
    for (const auto &[speaker, voice] : credited.voiceOfSpeaker) {
        SCOPED_TRACE(speaker.toStdString());
        const QString said = speech.textOf(voice);
        const QString words = wordsOf[speaker].join(u' ');
        const WordErrorRate own = WordErrorRate::of(said, words);
        std::printf("  %s (%s's voice): %s, batch %s\n", qPrintable(speaker),
                    voice == kMicrophoneVoice ? "the microphone" : "the client", qPrintable(own.summary()),
                    qPrintable(batch.voices[std::size_t(voice)].summary()));
        EXPECT_LE(own.rate(), storedErrorLimit(batch.voices[std::size_t(voice)]))
            << WordErrorRate::alignment(said, words).toStdString();
        const AudioSource side = voice == kMicrophoneVoice ? AudioSource::microphone : AudioSource::systemAudio;
        for (const StoredSegment &segment : stored.segments) {
            if (segment.speaker != speaker)
                continue;
            EXPECT_EQ(segment.you, voice == kMicrophoneVoice) << "the microphone's speaker is You";
            EXPECT_EQ(sourceName(segment.source).toStdString(), sourceName(side).toStdString())
                << segment.text.toStdString();
        }
    }
}

} // namespace TwoVoiceMeeting
} // namespace

TEST(MeetingTwoVoicesProgram, EachSideOfAMeetingIsItsOwnSpeakerOnTheRealModelLight)
{
    TwoVoiceMeeting::meetTwoVoices(false);
}

TEST(MeetingTwoVoicesProgram, EachSideOfAMeetingIsItsOwnSpeakerOnTheRealModelDark)
{
    TwoVoiceMeeting::meetTwoVoices(true);
}
