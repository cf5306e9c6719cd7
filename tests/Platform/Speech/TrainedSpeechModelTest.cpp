#include "Platform/Speech/SpeechFileTranscriber.h"
#include "Platform/Speech/SpeechPipeline.h"
#include "support/TrainedSpeechModel.h"
#include "support/WordErrorRate.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

QString sha256Of(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

// "<hash>  <file name>" lines, as sha256sum writes them.
QString recordedSha256(const QString &name)
{
    QFile sums(QStringLiteral(CORVANE_SOURCE_DIR "/tests/fixtures/speech-model/SHA256SUMS"));
    if (!sums.open(QIODevice::ReadOnly))
        return {};
    while (!sums.atEnd()) {
        const QStringList fields =
            QString::fromUtf8(sums.readLine()).trimmed().split(QRegularExpression(QStringLiteral("\\s+")));
        if (fields.size() == 2 && fields[1] == name)
            return fields[0];
    }
    return {};
}

QString textOf(const QList<SpeechResult> &results)
{
    QStringList parts;
    for (const auto &result : results)
        for (const auto &segment : result.segments)
            parts << segment.text;
    return parts.join(QLatin1Char(' '));
}

} // namespace

TEST(TrainedSpeechModel, TheFixtureAndItsUnpackedModelAreTheOnesRecorded)
{
    const QString archive = QStringLiteral(CORVANE_TRAINED_SPEECH_MODEL_ARCHIVE);
    EXPECT_EQ(sha256Of(archive), recordedSha256(QStringLiteral("ggml-speech-test.en.tar.xz")));
    EXPECT_EQ(sha256Of(trainedSpeechModelFile()), recordedSha256(QStringLiteral("ggml-speech-test.en.bin")));
    EXPECT_FALSE(recordedSha256(QStringLiteral("ggml-speech-test.en.bin")).isEmpty());
}

// The library loads the model as an English-only model and the default
// decoding of the batch engine writes the words of sentences it never
// trained on, in a voice it knows and in the voice it never heard.
TEST(TrainedSpeechModel, TheBatchEngineWritesTheWordsOfHeldOutSentences)
{
    if (!speechToolsAvailable(true))
        GTEST_SKIP() << "espeak-ng and sox are needed";
    SpeechPipelineConfig config;
    config.modelFile = trainedSpeechModelFile();
    const auto pipeline = SpeechPipeline::loadBlocking(config);
    ASSERT_TRUE(pipeline);
    EXPECT_FALSE(pipeline->isMultilingual());

    const QList<HeldOutUtterance> heldOut = heldOutUtterances();
    ASSERT_GE(heldOut.size(), 240);
    QTemporaryDir dir;
    WordErrorRate trained, unheard;
    // Ten sentences, each in a voice the model trained on (rows below 120)
    // and again in the voice it never heard (the same row + 120).
    for (qsizetype sentence = 0; sentence < 120; sentence += 12) {
        for (const qsizetype row : {sentence, sentence + 120}) {
            const HeldOutUtterance &said = heldOut[row];
            const QString wav = dir.filePath(QStringLiteral("%1.wav").arg(row));
            ASSERT_TRUE(speakToWav(said.text, wav, said.voice, 16000));
            const QString heard = textOf(SpeechFileTranscriber::transcribe(*pipeline, wav, SpeechDecodingOptions{}));
            const WordErrorRate wer = WordErrorRate::of(said.text, heard);
            (row < 120 ? trained : unheard) += wer;
            std::printf("%s [%s]: %s\n", qPrintable(wer.summary()), qPrintable(said.voice.name),
                        qPrintable(WordErrorRate::alignment(said.text, heard)));
        }
    }
    WordErrorRate total = trained;
    total += unheard;
    std::printf("trained voices %s, unheard voice %s\n", qPrintable(trained.summary()), qPrintable(unheard.summary()));
    // Measured when the model was made: 10 % in the trained voices, 18 % in
    // the unheard one; the limits leave room for the last bits that the
    // thread count changes in the arithmetic, not for a model that stopped
    // hearing.
    EXPECT_LE(trained.rate(), 0.15) << trained.summary().toStdString();
    EXPECT_LE(unheard.rate(), 0.25) << unheard.summary().toStdString();
    EXPECT_LE(total.rate(), 0.20) << total.summary().toStdString();
}
