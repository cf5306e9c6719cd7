/*
 * Turns fixture text files into utterances paired with voices, and speaks such lists into one WAV
 * file. The text side is a chain: lines are read from a file, then each is paired with a voice by
 * inVoice(). The audio side renders each utterance to its own temporary WAV, cuts out the samples
 * and appends them to a single buffer, whose length also serves as the clock for the returned
 * spans. Failures to read a fixture or find samples are reported as gtest failures here.
 */
#include "support/HeldOutSpeech.h"

#include "support/WavWriter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace Corvane::Testing {

namespace {

// One sentence a line; blank lines and lines starting with '#' are skipped.
QStringList fixtureLines(const QString &name)
{
    QFile file(QStringLiteral(CORVANE_SOURCE_DIR "/tests/fixtures/speech/") + name);
    QStringList lines;
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
        return lines;
    }
    while (!file.atEnd()) {
        // Trimming comes before both checks, so a line of spaces counts as blank and an indented
        // '#' still marks a comment.
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            lines.append(line);
    }
    return lines;
}

const QStringList &heldOutSentences()
{
    // Read on the first call and kept for the whole run, so the reference returned stays valid.
    static const QStringList sentences = fixtureLines(QStringLiteral("heldout-sentences.txt"));
    return sentences;
}

QStringList readingSentences(Reading reading)
{
    return fixtureLines(reading == Reading::ThreeMinutes ? QStringLiteral("reading-3min.txt")
                                                         : QStringLiteral("reading-10min.txt"));
}

QList<HeldOutUtterance> inVoice(const QStringList &sentences, const SpokenVoice &voice)
{
    QList<HeldOutUtterance> result;
    for (const QString &sentence : sentences)
        result.append({sentence, voice});
    return result;
}

// The samples of a 16-bit WAV file's "data" chunk (chunks before it are skipped).
std::optional<QByteArray> wavSamples(const QString &path)
{
    QFile wav(path);
    if (!wav.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray file = wav.readAll();
    // The first 12 bytes are the RIFF header: "RIFF", a size and "WAVE". Chunks follow, each with
    // a 4-byte name and a 4-byte size before its content.
    qsizetype at = 12;
    while (at + 8 <= file.size()) {
        quint32 size = 0;
        std::memcpy(&size, file.constData() + at + 4, 4);
        if (file.mid(at, 4) == "data")
            return file.mid(at + 8, qsizetype(size));
        // Chunks start on even offsets, so an odd size has one padding byte that the size leaves
        // out. A 16-byte chunk at 12 puts the next at 36; a 17-byte one puts it at 38.
        at += 8 + qsizetype(size) + (size & 1);
    }
    return std::nullopt;
}

} // namespace

QList<SpokenVoice> heldOutVoices()
{
    return {SpokenVoice::piper(kPiperVoiceLjspeech), SpokenVoice::piper(kPiperVoiceJohn)};
}

QList<HeldOutUtterance> heldOutSpeech()
{
    QList<HeldOutUtterance> result;
    for (const SpokenVoice &voice : heldOutVoices())
        result += inVoice(heldOutSentences(), voice);
    return result;
}

QList<HeldOutUtterance> heldOutSpeech(const SpokenVoice &voice)
{
    return inVoice(heldOutSentences(), voice);
}

qsizetype heldOutSentenceCount()
{
    return heldOutSentences().size();
}

QList<HeldOutUtterance> readingUtterances(Reading reading, const SpokenVoice &voice)
{
    return inVoice(readingSentences(reading), voice);
}

QString readingText(Reading reading)
{
    return readingSentences(reading).join(QLatin1Char(' '));
}

QString spokenText(const QList<HeldOutUtterance> &utterances)
{
    QStringList texts;
    for (const HeldOutUtterance &utterance : utterances)
        texts.append(utterance.text);
    return texts.join(QLatin1Char(' '));
}

std::optional<std::vector<SpokenSpan>> speakUtterancesToWav(const QList<HeldOutUtterance> &utterances,
                                                           const QString &wavPath, double leadSeconds,
                                                           const std::vector<double> &pausesAfter)
{
    constexpr int rate = 16000;
    // Checked before any speech is made, because the loop below indexes pausesAfter by utterance.
    if (pausesAfter.size() != std::size_t(utterances.size())) {
        ADD_FAILURE() << "a pause is needed after each of the " << utterances.size() << " utterances, not "
                      << pausesAfter.size();
        return std::nullopt;
    }
    // Every piper sentence not yet in the speech cache, in one run.
    QList<std::pair<QString, SpokenVoice>> wanted;
    for (const HeldOutUtterance &utterance : utterances)
        wanted.append({utterance.text, utterance.voice});
    if (!prepareSpeech(wanted))
        return std::nullopt;

    QTemporaryDir scratch;
    // The buffer starts as the leading silence: 0.5 seconds is 8000 zero samples at 16 kHz.
    std::vector<std::int16_t> all(std::size_t(leadSeconds * rate), 0);
    std::vector<SpokenSpan> spans;
    for (qsizetype i = 0; i < utterances.size(); ++i) {
        const QString part = scratch.filePath(QStringLiteral("%1.wav").arg(i));
        if (!speakToWav(utterances[i].text, part, utterances[i].voice, rate))
            return std::nullopt;
        const std::optional<QByteArray> bytes = wavSamples(part);
        if (!bytes || bytes->isEmpty()) {
            ADD_FAILURE() << "no samples in " << part.toStdString();
            return std::nullopt;
        }
        const auto *samples = reinterpret_cast<const std::int16_t *>(bytes->constData());
        // Times come from the buffer length, so they match the file exactly. With a lead of 0.5 s,
        // a first utterance of 32000 samples and a pause of 1 s, the first span is 0.5 to 2.5 and
        // the second starts at 3.5.
        const double start = double(all.size()) / rate;
        all.insert(all.end(), samples, samples + bytes->size() / 2);
        spans.push_back({start, double(all.size()) / rate});
        // The pause is added after the span is stored, so spans hold speech only. The last
        // utterance gets its pause too.
        all.resize(all.size() + std::size_t(pausesAfter[std::size_t(i)] * rate), 0);
    }
    if (!writeWav(wavPath, all, rate))
        return std::nullopt;
    return spans;
}

bool speakUtterancesToWav(const QList<HeldOutUtterance> &utterances, const QString &wavPath, double pauseSeconds)
{
    // Four arguments select the overload above. The vector is built from the utterance count, so
    // its length check holds.
    return speakUtterancesToWav(utterances, wavPath, pauseSeconds / 2,
                                std::vector<double>(std::size_t(utterances.size()), pauseSeconds))
        .has_value();
}

} // namespace Corvane::Testing
