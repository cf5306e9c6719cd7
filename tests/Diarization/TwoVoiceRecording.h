#pragma once

#include <QString>

#include <vector>

namespace Corvane::Testing {

// A conversation spoken by espeak-ng voices taking turns, decoded to 16 kHz
// mono and joined end to end, with the exact times of the joins.
struct SpokenConversation
{
    std::vector<float> samples;      // 16 kHz mono
    std::vector<double> joinSeconds; // where each new turn starts
    std::vector<int> voiceOfTurn;    // index into the voices per turn
};

// Turn i is spoken by voices[i % voices.size()]; false when the tools fail.
bool speakConversation(const QString &folder, const std::vector<QString> &voices, const std::vector<QString> &turns,
                       SpokenConversation &out);

// Writes 16 kHz mono samples as a WAV file.
bool writeSamplesAsWav(const QString &path, const std::vector<float> &samples);

// `count` different turns of two sentences each, none repeating another, for
// recordings of several minutes.
std::vector<QString> variedTurns(int count);

extern const std::vector<QString> kMeetingTurns;
extern const QString kLowMaleVoice;
extern const QString kHighFemaleVoice;

} // namespace Corvane::Testing
