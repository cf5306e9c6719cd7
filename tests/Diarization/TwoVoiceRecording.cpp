/*
 * Builds the synthetic conversations the diarization tests listen to. Each turn is spoken to its
 * own WAV file, decoded back to 16 kHz floats and appended to one buffer, while the join times and
 * voice indices are recorded alongside. The turns are either the fixed meeting or sentences
 * assembled from word tables, so the same arguments give the same text.
 */
#include "TwoVoiceRecording.h"

#include "Platform/Media/AudioDecoder.h"
#include "support/SpeechFixture.h"
#include "support/WavWriter.h"

#include <algorithm>
#include <cmath>

namespace Corvane::Testing {

const std::vector<QString> kMeetingTurns{
    QStringLiteral(
        "Good morning everyone. Thank you for joining the quarterly planning meeting today. We have a lot to cover."),
    QStringLiteral("Thanks. I will start with the budget review and then move on to the hiring plan for next year."),
    QStringLiteral("That sounds good. Please keep it short because we only have thirty minutes left."),
    QStringLiteral("Sure, the numbers are ready and the summary fits on a single slide."),
};
const QString kLowMaleVoice = QStringLiteral("en-us+m3");
const QString kHighFemaleVoice = QStringLiteral("en-us+f4");

namespace {

// Each modulus equals the size of its table and has to change with it. Turn 12 picks subject 1,
// verb 1, object 63 % 9 = 0 and tail 88 % 6 = 4: "Our team moves ahead of the spring launch, and
// nobody objected." Subject and verb together repeat after 77 turns, but the object then differs,
// so the three recur together only after 693.
QString sentence(int turn)
{
    static const char *subjects[] = {"The budget",   "Our team",    "The new design", "This quarter",
                                     "The customer", "The release", "Marketing",      "The board",
                                     "Hiring",       "The roadmap", "Support"};
    static const char *verbs[] = {"depends on",     "moves ahead of", "needs more time than", "looks better than",
                                  "was delayed by", "will replace",   "should follow"};
    static const char *objects[] = {"the spring launch",  "last year's numbers", "the data migration",
                                    "our partner review", "the security audit",  "three new offices",
                                    "the pricing change", "a smaller scope",     "the summer holidays"};
    static const char *tails[] = {"as far as I can tell.",    "which surprised everyone.",
                                  "so we should talk again.", "according to the latest report.",
                                  "and nobody objected.",     "for now."};
    return QStringLiteral("%1 %2 %3, %4")
        .arg(QLatin1String(subjects[turn % 11]), QLatin1String(verbs[(turn / 11) % 7]),
             QLatin1String(objects[(turn * 5 + 3) % 9]), QLatin1String(tails[(turn * 7 + turn / 3) % 6]));
}

} // namespace

std::vector<QString> variedTurns(int count)
{
    std::vector<QString> turns;
    // The offset keeps the second sentences away from the first: 30 turns use 0 to 29 and 500 to
    // 529.
    for (int i = 0; i < count; ++i)
        turns.push_back(sentence(i) + QLatin1Char(' ') + sentence(i + 500));
    return turns;
}

// Needs at least one voice, since the turn index is taken modulo their number. File names depend
// only on the turn, so another call on the same folder reuses them. On false, out holds the turns
// finished so far.
bool speakConversation(const QString &folder, const std::vector<QString> &voices, const std::vector<QString> &turns,
                       SpokenConversation &out)
{
    out = {};
    for (std::size_t i = 0; i < turns.size(); ++i) {
        const QString wav = folder + QStringLiteral("/turn%1.wav").arg(i);
        const int voice = int(i % voices.size());
        if (!speakToWav(turns[i], wav, voices[std::size_t(voice)], 16000))
            return false;
        const std::vector<float> samples = AudioDecoder::decodeAllFloat(wav, 16000);
        // Taken before the samples are appended, so it is the start of this turn: 0.0 for the
        // first, and 3.0 for the second if the first had 48000 samples.
        out.joinSeconds.push_back(double(out.samples.size()) / 16000.0);
        out.voiceOfTurn.push_back(voice);
        out.samples.insert(out.samples.end(), samples.begin(), samples.end());
    }
    return true;
}

bool writeSamplesAsWav(const QString &path, const std::vector<float> &samples)
{
    std::vector<int16_t> pcm(samples.size());
    // Clamping comes before the conversion, as a value beyond full scale would not fit 16 bits.
    // 1.0 becomes 32767, -1.0 becomes -32767.
    std::transform(samples.begin(), samples.end(), pcm.begin(),
                   [](float s) { return int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)); });
    return writeWav(path, pcm, 16000);
}

} // namespace Corvane::Testing
