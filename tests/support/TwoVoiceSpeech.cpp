/*
 * Speaks held-out sentences in two alternating voices and scores a transcript's speakers against
 * who really spoke. The turns are laid out first, and their times are filled in from the spans the
 * speech synthesis returns. Text and per-word voices are both derived from the turns in the same
 * order, which lets the scoring look up a matched word's voice by its index. An empty file path
 * marks a failed run, even when turns are already present.
 */
#include "support/TwoVoiceSpeech.h"

#include "support/WordErrorRate.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace Corvane::Testing {

namespace {

// A man's voice and a woman's, far apart in pitch and timbre.
const std::array<SpokenVoice, 2> kVoices{
    SpokenVoice::piper(kPiperVoiceJohn),
    SpokenVoice::piper(kPiperVoiceLjspeech),
};

} // namespace

QString TwoVoiceSpeech::text() const
{
    QStringList all;
    for (const TwoVoiceTurn &turn : turns)
        all << turn.sentences;
    return all.join(QLatin1Char(' '));
}

QString TwoVoiceSpeech::textOf(int voice) const
{
    QStringList said;
    for (const TwoVoiceTurn &turn : turns)
        if (turn.voice == voice)
            said << turn.sentences;
    return said.join(QLatin1Char(' '));
}

std::vector<int> TwoVoiceSpeech::voiceOfWords() const
{
    std::vector<int> voices;
    // Counts words after normalisation, not as written, so that entry i belongs to reference word
    // i. Turns of 5 and 3 words give 0 0 0 0 0 1 1 1.
    for (const TwoVoiceTurn &turn : turns)
        voices.insert(voices.end(), std::size_t(WordErrorRate::normalisedWords(turn.sentences.join(u' ')).size()),
                      turn.voice);
    return voices;
}

std::size_t TwoVoiceSpeech::turnAt(double seconds) const
{
    std::size_t at = 0;
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < turns.size(); ++i) {
        const TwoVoiceTurn &turn = turns[i];
        // Zero inside the turn, otherwise the gap to its nearer end. With turns at 0-4 s and 5.5-9
        // s, the moment 5 s is 1.0 from the first and 0.5 from the second, so the second wins. The
        // strict comparison below gives a tie to the earlier turn.
        const double distance = std::max({0.0, turn.startSeconds - seconds, seconds - turn.endSeconds});
        if (distance < nearest) {
            nearest = distance;
            at = i;
        }
    }
    return at;
}

int TwoVoiceSpeech::voiceAt(double seconds) const
{
    // Without turns turnAt still answers 0, which is no valid index then, hence the check first.
    return turns.empty() ? 0 : turns[turnAt(seconds)].voice;
}

TwoVoiceSpeech speakTwoVoices(const QString &wavPath, const TwoVoiceLayout &layout)
{
    TwoVoiceSpeech speech;
    speech.voices = kVoices;
    // Only the texts of these rows are used; the voice is replaced turn by turn below.
    const QList<HeldOutUtterance> heldOut = heldOutSpeech(kVoices[0]);
    const int sentences = layout.turns * layout.sentencesPerTurn;
    if (layout.firstRow < 0 || layout.firstRow + sentences > heldOut.size()) {
        ADD_FAILURE() << "the held-out set has " << heldOut.size() << " sentences, not rows " << layout.firstRow
                      << " to " << layout.firstRow + sentences - 1;
        return speech;
    }
    QList<HeldOutUtterance> spoken;
    for (int turn = 0; turn < layout.turns; ++turn) {
        TwoVoiceTurn said{turn % 2, {}, 0, 0};
        for (int s = 0; s < layout.sentencesPerTurn; ++s) {
            // Rows are used without gaps: with two sentences per turn and firstRow 3, the second
            // sentence of turn 2 is row 3 + 4 + 1 = 8.
            const QString &text = heldOut[layout.firstRow + turn * layout.sentencesPerTurn + s].text;
            said.sentences << text;
            spoken.append({text, kVoices[std::size_t(said.voice)]});
        }
        speech.turns.push_back(said);
    }
    const auto spans = speakUtterancesToWav(spoken, wavPath, 0.5,
                                            std::vector<double>(std::size_t(spoken.size()), layout.pauseSeconds));
    if (!spans)
        return speech;
    for (std::size_t turn = 0; turn < speech.turns.size(); ++turn) {
        // Spans come one per sentence in spoken order, so with two sentences per turn, turn 1
        // starts with span 2 and ends with span 3.
        const std::size_t first = turn * std::size_t(layout.sentencesPerTurn);
        speech.turns[turn].startSeconds = (*spans)[first].startSeconds;
        speech.turns[turn].endSeconds = (*spans)[first + std::size_t(layout.sentencesPerTurn) - 1].endSeconds;
    }
    // Set last, so every early return above leaves it empty.
    speech.file = wavPath;
    return speech;
}

TwoVoiceSpeech speakTwoVoiceTurns(const QString &folder, const TwoVoiceLayout &layout)
{
    TwoVoiceSpeech speech = speakTwoVoices(QDir(folder).filePath(QStringLiteral("conversation.wav")), layout);
    if (speech.file.isEmpty())
        return speech;
    for (std::size_t turn = 0; turn < speech.turns.size(); ++turn) {
        const TwoVoiceTurn &said = speech.turns[turn];
        QList<HeldOutUtterance> utterances;
        for (const QString &sentence : said.sentences)
            utterances.append({sentence, speech.voices[std::size_t(said.voice)]});
        const QString path = QDir(folder).filePath(QStringLiteral("turn-%1.wav").arg(turn));
        if (!speakUtterancesToWav(utterances, path, 0.5,
                                  std::vector<double>(std::size_t(utterances.size()), layout.pauseSeconds))) {
            // A conversation without all its turn files counts as failed, although the files
            // already written stay listed.
            speech.file.clear();
            return speech;
        }
        speech.turnFiles << path;
    }
    return speech;
}

bool VoiceAttribution::separatesTheVoices() const
{
    // Extra speakers do no harm: three standing for voices 0, 1 and 1 pass, while two that both
    // stand for voice 0 do not.
    std::array<bool, 2> standsFor{false, false};
    for (const auto &[speaker, voice] : voiceOfSpeaker)
        standsFor[std::size_t(voice)] = true;
    return standsFor[0] && standsFor[1];
}

QString VoiceAttribution::summary() const
{
    QStringList mapping;
    for (const auto &[speaker, voice] : voiceOfSpeaker)
        mapping << QStringLiteral("%1: %2").arg(speaker).arg(voice);
    return QStringLiteral("%1 speakers → voices {%2}; %3 of %4 matched words (%5 %) under the right speaker")
        .arg(voiceOfSpeaker.size())
        .arg(mapping.join(QStringLiteral(", ")))
        .arg(rightWords)
        .arg(matchedWords)
        .arg(100.0 * share(), 0, 'f', 1);
}

VoiceAttribution attributeToVoices(const TwoVoiceSpeech &speech, const std::vector<std::pair<QString, QString>> &heard)
{
    // The recognised words in order, each with its speaker.
    QStringList words;
    std::vector<QString> speakerOfWord;
    for (const auto &[speaker, text] : heard) {
        const QStringList segmentWords = WordErrorRate::normalisedWords(text);
        words << segmentWords;
        speakerOfWord.insert(speakerOfWord.end(), std::size_t(segmentWords.size()), speaker);
    }
    const std::vector<int> voiceOfWord = speech.voiceOfWords();
    // One entry per recognised word: the index of the said word it matched, or nothing.
    const auto matched = WordErrorRate::matchedReferenceWords(speech.text(), words.join(u' '));

    // Votes per speaker, one count for each voice. A speaker without a single matched word gets no
    // entry, and so is missing from voiceOfSpeaker and the summary too.
    std::map<QString, std::array<int, 2>> votes;
    for (std::size_t j = 0; j < matched.size(); ++j)
        if (matched[j])
            ++votes[speakerOfWord[j]][std::size_t(voiceOfWord[std::size_t(*matched[j])])];
    VoiceAttribution result;
    for (const auto &[speaker, count] : votes) {
        // Counts of 2 and 5 make the speaker stand for voice 1, adding 7 matched words and 5 right
        // ones. A tie goes to voice 0.
        const int voice = count[1] > count[0] ? 1 : 0;
        result.voiceOfSpeaker[speaker] = voice;
        result.matchedWords += count[0] + count[1];
        result.rightWords += count[std::size_t(voice)];
    }
    return result;
}

} // namespace Corvane::Testing
