#pragma once

// Two people taking turns, for proofs that the words of each end up under a
// speaker of their own: held-out sentences (support/HeldOutSpeech.h) spoken
// by two piper voices, a man's and a woman's, turn about, with a pause after
// every sentence, into one 16 kHz WAV file.
//
//   const TwoVoiceSpeech speech = speakTwoVoices(dir.filePath("call.wav"));
//   ... transcribe and diarize speech.file ...
//   const VoiceAttribution credited = attributeToVoices(speech, heardBySpeaker);
//   EXPECT_GE(credited.share(), 0.9) << credited.summary().toStdString();
//
// Each turn holds two sentences, as a person says a few things before the
// other answers.

#include "support/HeldOutSpeech.h"

#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <utility>
#include <vector>

namespace Corvane::Testing {

struct TwoVoiceTurn
{
    int voice = 0; // 0 or 1: index into TwoVoiceSpeech::voices
    QStringList sentences;
    double startSeconds = 0; // where its first sentence starts in the file
    double endSeconds = 0;   // where its last sentence ends
};

struct TwoVoiceSpeech
{
    QString file; // empty (with a test failure) when speaking failed
    std::array<SpokenVoice, 2> voices;
    std::vector<TwoVoiceTurn> turns;
    // Each turn alone in a file of its own, in turn order, for playing each
    // voice somewhere else (speakTwoVoiceTurns); empty otherwise.
    QStringList turnFiles;

    // Everything said, in order.
    QString text() const;
    // What one voice said, its turns in order.
    QString textOf(int voice) const;
    // The voice of each normalised word of text() (WordErrorRate::normalisedWords).
    std::vector<int> voiceOfWords() const;
    // The turn nearest to a moment of the file (its index in turns), and
    // that turn's voice: a recognised segment of the file belongs to the
    // turn its middle is in.
    std::size_t turnAt(double seconds) const;
    int voiceAt(double seconds) const;
};

// How far the words recognised in a TwoVoiceSpeech file may be from what
// was said: the real tiny model reads the two voices' held-out sentences at
// a few words in a hundred, so a lost turn (a quarter of the words) or a
// turn read twice fails.
constexpr double kTwoVoicesErrorLimit = 0.1;

struct TwoVoiceLayout
{
    int turns = 4;
    int sentencesPerTurn = 2;
    double pauseSeconds = 1.5; // after every sentence
    // The held-out sentences used, from this one on.
    int firstRow = 0;
};

// The voices speak the held-out sentences in turn, the first voice first.
TwoVoiceSpeech speakTwoVoices(const QString &wavPath, const TwoVoiceLayout &layout = {});

// The same conversation, with each turn also spoken into a file of its own
// ("turn-<n>.wav" under `folder`, with the layout's pause after each
// sentence and half a second before the first), for a test that plays one
// voice into a microphone and the other as another application, turn after
// turn. `file` is the whole conversation ("conversation.wav"), the audio
// the batch engine's figure is measured on.
TwoVoiceSpeech speakTwoVoiceTurns(const QString &folder, const TwoVoiceLayout &layout = {});

// How the recognised words of a transcript split over its speakers compares
// with who said them. Each recognised word that matches a said word (on the
// word-error alignment, WordErrorRate::matchedReferenceWords) counts; a
// speaker stands for the voice most of its matched words came from.
struct VoiceAttribution
{
    int matchedWords = 0;
    int rightWords = 0; // matched words under a speaker that stands for their voice
    std::map<QString, int> voiceOfSpeaker;

    double share() const { return matchedWords == 0 ? 0.0 : double(rightWords) / double(matchedWords); }
    // Whether each voice has a speaker standing for it.
    bool separatesTheVoices() const;
    // "2 speakers → voices {Speaker 1: 0, You: 1}; 41 of 42 matched words (97.6 %) under the right speaker".
    QString summary() const;
};

// `heard`: the transcript's segments in time order, each as the name (or any
// key) of its speaker and its text.
VoiceAttribution attributeToVoices(const TwoVoiceSpeech &speech, const std::vector<std::pair<QString, QString>> &heard);

} // namespace Corvane::Testing
