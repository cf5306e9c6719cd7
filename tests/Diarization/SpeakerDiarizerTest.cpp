#include "Platform/Diarization/MfccExtractor.h"
#include "Platform/Diarization/SpeakerClustering.h"
#include "Platform/Diarization/SpeakerDiarizer.h"
#include "Platform/Diarization/VoiceActivityDetector.h"

#include "Platform/Media/AudioDecoder.h"

#include "TwoVoiceRecording.h"
#include "support/HeldOutSpeech.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <random>
#include <set>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// The turn that covers a time, or -1.
int speakerAt(const std::vector<SpeakerTurn> &turns, double t)
{
    for (const auto &turn : turns)
        if (t >= turn.startSeconds && t < turn.endSeconds)
            return turn.speaker;
    return -1;
}

// The speaker who holds most of [start, end), or -1.
int speakerOver(const std::vector<SpeakerTurn> &turns, double start, double end)
{
    std::map<int, double> held;
    for (const auto &turn : turns)
        held[turn.speaker] += std::max(0.0, std::min(end, turn.endSeconds) - std::max(start, turn.startSeconds));
    int best = -1;
    for (const auto &[speaker, seconds] : held)
        if (seconds > 0.0 && (best < 0 || seconds > held[best]))
            best = speaker;
    return best;
}

} // namespace

// Natural voices (piper), a man's and a woman's or two women's, taking
// turns of two held-out sentences with a short pause after each: every
// sentence goes to the speaker of its voice, and one voice alone stays one
// speaker. Their spectral envelopes differ less than a sentence's sounds
// do, so they are told apart by pitch and by the dimensions that stay with
// a voice.
TEST(SpeakerDiarizer, TellsNaturalVoicesApartAndKeepsOneVoiceOne)
{
    struct Case
    {
        const char *name;
        std::vector<QString> voices;
    };
    const std::vector<Case> cases{
        {"a man and an American woman", {kPiperVoiceJohn, kPiperVoiceLjspeech}},
        {"a British woman and a man", {kPiperVoiceCori, kPiperVoiceJohn}},
        {"two women", {kPiperVoiceLjspeech, kPiperVoiceCori}},
        {"one woman alone", {kPiperVoiceCori}},
    };
    constexpr int kTurns = 6;
    constexpr int kSentencesPerTurn = 2;
    TempDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<HeldOutUtterance> said;
        std::vector<int> voiceOf;
        for (int turn = 0; turn < kTurns; ++turn) {
            const int voice = turn % int(c.voices.size());
            const QList<HeldOutUtterance> sentences =
                heldOutSpeech(SpokenVoice::piper(c.voices[std::size_t(voice)]));
            for (int k = 0; k < kSentencesPerTurn; ++k) {
                said.append(sentences.value(turn * kSentencesPerTurn + k));
                voiceOf.push_back(voice);
            }
        }
        const QString wav = dir.filePath(QStringLiteral("%1.wav").arg(QString::fromLatin1(c.name)));
        const auto spans = speakUtterancesToWav(said, wav, 0.5, std::vector<double>(std::size_t(said.size()), 0.8));
        ASSERT_TRUE(spans.has_value());
        const auto turns = SpeakerDiarizer().diarize(AudioDecoder::decodeAllFloat(wav, 16000));

        std::set<int> speakers;
        for (const auto &turn : turns)
            speakers.insert(turn.speaker);
        EXPECT_EQ(speakers.size(), c.voices.size());
        std::map<int, int> speakerOfVoice;
        for (std::size_t i = 0; i < spans->size(); ++i) {
            const int speaker = speakerOver(turns, (*spans)[i].startSeconds, (*spans)[i].endSeconds);
            const auto [known, first] = speakerOfVoice.try_emplace(voiceOf[i], speaker);
            EXPECT_EQ(speaker, known->second) << "sentence " << i;
        }
        if (c.voices.size() == 2 && speakerOfVoice.size() == 2) {
            EXPECT_NE(speakerOfVoice[0], speakerOfVoice[1]);
        }
    }
}

// Each frame's pitch: a voiced frame (a pulse train, as vocal folds make)
// at its rate, from a low man's voice to a high woman's; noise and silence
// unvoiced.
TEST(MfccExtractor, FindsThePitchOfVoicedFramesOnly)
{
    const MfccExtractor mfcc;
    const int rate = mfcc.config().sampleRate;
    std::mt19937 random(5);
    std::normal_distribution<float> noise(0.0f, 0.1f);
    for (const double hz : {85.0, 120.0, 210.0, 320.0}) {
        SCOPED_TRACE(hz);
        std::vector<float> voiced(static_cast<std::size_t>(rate));
        for (std::size_t i = 0; i < voiced.size(); ++i) {
            // A few harmonics with falling strength, and a little breath.
            double x = 0.0;
            for (int h = 1; h <= 6; ++h)
                x += std::sin(2.0 * std::numbers::pi * hz * h * double(i) / rate) / h;
            voiced[i] = float(0.2 * x) + 0.01f * noise(random);
        }
        const auto frames = mfcc.compute(voiced);
        ASSERT_FALSE(frames.pitchHz.empty());
        for (const float pitch : frames.pitchHz)
            ASSERT_NEAR(pitch, hz, hz * 0.04);
    }
    std::vector<float> hiss(static_cast<std::size_t>(rate));
    for (float &s : hiss)
        s = noise(random);
    for (const float pitch : mfcc.compute(hiss).pitchHz)
        EXPECT_EQ(pitch, 0.0f);
    for (const float pitch : mfcc.compute(std::vector<float>(static_cast<std::size_t>(rate), 0.0f)).pitchHz)
        EXPECT_EQ(pitch, 0.0f);
}

TEST(SpeakerDiarizer, SeparatesTwoVoicesTakingTurnsAtTheJoins)
{
    TempDir dir;
    SpokenConversation talk;
    ASSERT_TRUE(speakConversation(dir.path(), {kLowMaleVoice, kHighFemaleVoice}, kMeetingTurns, talk));

    const SpeakerDiarizer diarizer;
    const auto turns = diarizer.diarize(talk.samples);
    ASSERT_FALSE(turns.empty());

    int speakers = 0;
    for (const auto &turn : turns)
        speakers = std::max(speakers, turn.speaker + 1);
    EXPECT_EQ(speakers, 2);
    EXPECT_EQ(turns.front().speaker, 0);

    // Every change of speaker lies within half a second of a join, and every
    // join has a change near it.
    std::vector<double> changes;
    for (std::size_t i = 1; i < turns.size(); ++i)
        if (turns[i].speaker != turns[i - 1].speaker)
            changes.push_back(turns[i].startSeconds);
    ASSERT_EQ(changes.size(), talk.joinSeconds.size() - 1);
    for (std::size_t i = 0; i < changes.size(); ++i)
        EXPECT_NEAR(changes[i], talk.joinSeconds[i + 1], 0.5) << "change " << i;

    // The middle of each turn belongs to the voice that spoke it.
    for (std::size_t i = 0; i < talk.joinSeconds.size(); ++i) {
        const double end = i + 1 < talk.joinSeconds.size() ? talk.joinSeconds[i + 1] : talk.samples.size() / 16000.0;
        const double mid = (talk.joinSeconds[i] + end) / 2.0;
        const int expected = talk.voiceOfTurn[i];
        // Mid-turn may fall in a pause; look for the nearest speech.
        int found = -1;
        for (double d = 0.0; d < 1.0 && found < 0; d += 0.05)
            found = std::max(speakerAt(turns, mid + d), speakerAt(turns, mid - d));
        EXPECT_EQ(found, expected) << "turn " << i;
    }

    // Deterministic: the same samples give the same turns.
    EXPECT_EQ(diarizer.diarize(talk.samples), turns);
}

TEST(SpeakerDiarizer, OneVoiceIsOneSpeaker)
{
    TempDir dir;
    SpokenConversation talk;
    ASSERT_TRUE(speakConversation(dir.path(), {kLowMaleVoice}, kMeetingTurns, talk));
    const auto turns = SpeakerDiarizer().diarize(talk.samples);
    ASSERT_FALSE(turns.empty());
    for (const auto &turn : turns)
        EXPECT_EQ(turn.speaker, 0);
}

// Minutes of talk: one voice's windows drift apart with what is said, which
// must not split a voice into several speakers.
TEST(SpeakerDiarizer, LongRecordingsKeepEachVoiceOneSpeaker)
{
    TempDir dir;
    const auto turns = variedTurns(30);
    struct Case
    {
        const char *name;
        std::vector<QString> voices;
        int speakers;
    };
    const std::vector<Case> cases{
        {"two voices", {kLowMaleVoice, kHighFemaleVoice}, 2},
        {"one voice", {kHighFemaleVoice}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SpokenConversation talk;
        ASSERT_TRUE(speakConversation(dir.path(), c.voices, turns, talk));
        ASSERT_GT(talk.samples.size(), 16000u * 120);
        std::set<int> speakers;
        for (const auto &turn : SpeakerDiarizer().diarize(talk.samples))
            speakers.insert(turn.speaker);
        EXPECT_EQ(int(speakers.size()), c.speakers);
    }
}

TEST(SpeakerDiarizer, SilenceAndTinyInputsHaveNoTurns)
{
    const SpeakerDiarizer diarizer;
    std::mt19937 random(7);
    std::normal_distribution<float> hiss(0.0f, 0.0005f); // about -66 dBFS
    std::vector<float> quietHiss(16000 * 5);
    for (auto &s : quietHiss)
        s = hiss(random);

    EXPECT_TRUE(diarizer.diarize(std::vector<float>(16000 * 5, 0.0f)).empty());
    EXPECT_TRUE(diarizer.diarize(quietHiss).empty());
    EXPECT_TRUE(diarizer.diarize(std::vector<float>{}).empty());
    EXPECT_TRUE(diarizer.diarize(std::vector<float>(100, 0.3f)).empty());
}

TEST(SpeakerDiarizer, StopsWhenCancelled)
{
    std::vector<float> tone(16000 * 3);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.3f * float(std::sin(2.0 * M_PI * 220.0 * double(i) / 16000.0));
    EXPECT_THROW(SpeakerDiarizer().diarize(tone, [] { return true; }), DiarizationCancelled);
    // Callers that only know cancellation catch it as such.
    EXPECT_THROW(SpeakerDiarizer().diarize(tone, [] { return true; }), CancelledError);
    EXPECT_FALSE(SpeakerDiarizer().diarize(tone, [] { return false; }).empty());
}

TEST(VoiceActivityDetector, FindsSpeechRegionsAndBridgesShortPauses)
{
    // 10 ms frames: -80 dB silence, -20 dB speech.
    auto frames = [](std::initializer_list<std::pair<int, float>> runs) {
        std::vector<float> out;
        for (const auto &[count, db] : runs)
            out.insert(out.end(), std::size_t(count), db);
        return out;
    };
    const VoiceActivityDetector vad;
    using R = VoiceActivityDetector::Region;
    EXPECT_EQ(vad.detect(frames({{50, -80}, {100, -20}, {50, -80}})), (std::vector<R>{{50, 150}}));
    // A 100 ms pause stays inside one region; a 1 s pause splits.
    EXPECT_EQ(vad.detect(frames({{100, -20}, {10, -80}, {100, -20}})), (std::vector<R>{{0, 210}}));
    EXPECT_EQ(vad.detect(frames({{100, -20}, {100, -80}, {100, -20}})), (std::vector<R>{{0, 100}, {200, 300}}));
    // A click shorter than the minimum is not speech.
    EXPECT_TRUE(vad.detect(frames({{100, -80}, {3, -10}, {100, -80}})).empty());
    // Nothing above the absolute floor.
    EXPECT_TRUE(vad.detect(frames({{100, -90}, {100, -70}})).empty());
}

TEST(SpeakerClustering, GroupsWindowsByVoiceInOrderOfFirstAppearance)
{
    std::mt19937 random(3);
    std::normal_distribution<double> noise(0.0, 1.0);
    auto around = [&](double centre) {
        std::vector<double> v(8);
        for (auto &x : v)
            x = centre + noise(random);
        return v;
    };
    std::vector<std::vector<double>> features;
    std::vector<int> truth{1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 1, 1};
    for (int t : truth)
        features.push_back(around(t == 1 ? 0.0 : 12.0));
    const auto labels = SpeakerClustering().cluster(features);
    for (std::size_t i = 0; i < truth.size(); ++i)
        EXPECT_EQ(labels[i], truth[i] == 1 ? 0 : 1) << i;

    std::vector<std::vector<double>> oneVoice;
    for (int i = 0; i < 30; ++i)
        oneVoice.push_back(around(5.0));
    for (int label : SpeakerClustering().cluster(oneVoice))
        EXPECT_EQ(label, 0);

    EXPECT_EQ(SpeakerClustering().cluster({}), std::vector<int>{});
    EXPECT_EQ(SpeakerClustering().cluster({{1.0, 2.0}}), std::vector<int>{0});
}

TEST(MfccExtractor, BlockByBlockGivesTheFramesOfTheWhole)
{
    // Any block size, down to blocks shorter than a hop, gives the frames
    // (and so the turns) of the whole recording at once.
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 0.2f);
    std::vector<float> samples(16000 * 3 + 123);
    for (float &s : samples)
        s = noise(random);
    const MfccExtractor mfcc;
    const MfccExtractor::Frames whole = mfcc.compute(samples);
    for (const std::size_t block :
         {std::size_t(1), std::size_t(100), std::size_t(160), std::size_t(4096), samples.size()}) {
        SCOPED_TRACE(block);
        MfccExtractor::Frames frames;
        std::vector<float> pending;
        for (std::size_t at = 0; at < samples.size(); at += block)
            mfcc.append(frames, pending,
                        std::span<const float>(samples).subspan(at, std::min(block, samples.size() - at)));
        EXPECT_EQ(frames.dimension, whole.dimension);
        EXPECT_EQ(frames.energyDb, whole.energyDb);
        EXPECT_EQ(frames.cepstra, whole.cepstra);
        EXPECT_EQ(frames.pitchHz, whole.pitchHz);
        EXPECT_LT(pending.size(), std::size_t(mfcc.config().frameLength)) << "only an unfinished frame is carried";
    }
}
