// Word error rates of the real tiny English model (support/SpeechTestModel.h)
// on held-out speech in natural voices, through the batch engine's decoding,
// beside whisper.cpp's own transcriber on the same model, file and settings:
//
// - one-sentence files, in each piper voice: the engine (its default split)
//   writes the words whisper-cli writes, and few errors;
// - the three- and ten-minute readings: the engine in one pass matches
//   whisper-cli's rate, and the default chunked split (cut at pauses onto
//   parallel workers) matches the one pass, so chunk edges neither cut nor
//   repeat words.
//
// The limits leave honest room above what was measured for what thread
// counts and the synthesizer's randomness move on a new machine; not for a
// model or an engine that stopped hearing. Measured on a busy 15-core
// machine (a third of the sentences, 308 words a voice; engine and
// whisper-cli with the same words in every file): ljspeech 1.3 %, john
// 5.5 %, cori 1.9 %. Three-minute reading (537 words): one pass 0.4 %,
// split 1.3 %, whisper-cli 0.7 %; ten-minute (1853 words): one pass 1.7 %,
// split 1.7 %, whisper-cli 2.0 %. The ten-minute test takes some 20
// minutes on a loaded machine, a few alone.

#include "Platform/Speech/SpeechFileTranscriber.h"
#include "Platform/Speech/SpeechPipeline.h"
#include "Transcription/OnDevice/LocalWhisperTranscriptionEngine.h"
#include "support/SpeechResultText.h"
#include "support/SpeechTestModel.h"
#include "support/TempDir.h"
#include "support/WhisperCli.h"
#include "support/WordErrorRate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

SpeechDecodingOptions engineOptions()
{
    return LocalWhisperTranscriptionEngine::decodingOptions(QStringLiteral("en"), {});
}

// The one pass and whisper-cli decode on two threads: the library's
// threads wait for each other at every step, and on a machine busy with
// other tests more of them only wait longer. The words do not depend on it.
constexpr int kOnePassThreads = 2;

// A pipeline of its own for each way of decoding: pipelines of one model
// file are shared while alive, so the previous one must be gone first. The
// split keeps its default workers and threads.
std::shared_ptr<SpeechPipeline> loadPipeline(bool chunking)
{
    SpeechPipelineConfig config;
    config.modelFile = speechTestModelFile();
    config.voiceActivityChunking = chunking;
    config.threadCount = chunking ? 0 : kOnePassThreads;
    if (config.modelFile.isEmpty())
        return nullptr;
    auto pipeline = SpeechPipeline::loadBlocking(config);
    EXPECT_EQ(pipeline->config().voiceActivityChunking, chunking) << "an earlier pipeline is still alive";
    return pipeline;
}

double points(const WordErrorRate &wer)
{
    return 100.0 * wer.rate();
}

class SentenceAccuracy : public testing::TestWithParam<QString>
{
};

class ReadingAccuracy : public testing::TestWithParam<Reading>
{
};

} // namespace

TEST_P(SentenceAccuracy, TheEngineWritesWhatWhisperCliWritesWithFewErrors)
{
    const SpokenVoice voice = SpokenVoice::piper(GetParam());
    // Every third sentence: a third of the set in each voice (some 300
    // words) keeps the test short on a busy machine.
    QList<HeldOutUtterance> said;
    const QList<HeldOutUtterance> all = heldOutSpeech(voice);
    for (qsizetype row = 0; row < all.size(); row += 3)
        said.append(all[row]);
    ASSERT_GE(said.size(), 24);
    QList<std::pair<QString, SpokenVoice>> texts;
    for (const HeldOutUtterance &u : said)
        texts.append({u.text, u.voice});
    ASSERT_TRUE(prepareSpeech(texts));

    const auto pipeline = loadPipeline(true);
    ASSERT_TRUE(pipeline);
    const SpeechDecodingOptions options = engineOptions();
    TempDir dir;
    WordErrorRate engine, cli;
    int sameWords = 0;
    for (qsizetype i = 0; i < said.size(); ++i) {
        const QString wav = dir.path() + QStringLiteral("/%1.wav").arg(i);
        ASSERT_TRUE(speakToWav(said[i].text, wav, voice, SpeechPipeline::sampleRate));
        const QString heard = speechResultText(SpeechFileTranscriber::transcribe(*pipeline, wav, options));
        const std::optional<QString> reference = whisperCliTranscript(pipeline->modelPath(), wav, options,
                                                                      pipeline->workSplit().threadsPerWorker);
        ASSERT_TRUE(reference);
        engine += WordErrorRate::of(said[i].text, heard);
        cli += WordErrorRate::of(said[i].text, *reference);
        const bool same = WordErrorRate::normalisedWords(heard) == WordErrorRate::normalisedWords(*reference);
        sameWords += same ? 1 : 0;
        EXPECT_TRUE(same) << "said:        " << said[i].text.toStdString() << "\nengine:      " << heard.toStdString()
                          << "\nwhisper-cli: " << reference->toStdString();
        if (WordErrorRate::of(said[i].text, heard).errors() > 0)
            std::printf("  %s\n", qPrintable(WordErrorRate::alignment(said[i].text, heard)));
    }
    std::printf("%s, %lld sentences: engine %s; whisper-cli %s; same words in %d\n", qPrintable(GetParam()),
                static_cast<long long>(said.size()), qPrintable(engine.summary()), qPrintable(cli.summary()), sameWords);
    EXPECT_LE(std::abs(points(engine) - points(cli)), 0.5) << engine.summary().toStdString() << " beside "
                                                           << cli.summary().toStdString();
    EXPECT_LE(engine.rate(), 0.10) << engine.summary().toStdString();
}

INSTANTIATE_TEST_SUITE_P(PiperVoices, SentenceAccuracy,
                         testing::Values(kPiperVoiceLjspeech, kPiperVoiceJohn, kPiperVoiceCori),
                         [](const auto &info) {
                             QString name = info.param;
                             return name.remove(QLatin1Char('-')).remove(QLatin1Char('_')).toStdString();
                         });

TEST_P(ReadingAccuracy, TheOnePassMatchesWhisperCliAndTheDefaultSplitMatchesTheOnePass)
{
    const QList<HeldOutUtterance> said = readingUtterances(GetParam());
    ASSERT_FALSE(said.isEmpty());
    TempDir dir;
    const QString wav = dir.path() + QStringLiteral("/reading.wav");
    ASSERT_TRUE(speakUtterancesToWav(said, wav, kReadingPauseSeconds));
    const QString reference = readingText(GetParam());
    const SpeechDecodingOptions options = engineOptions();

    WordErrorRate onePass, split, cli;
    QString onePassText;
    int threads = 0;
    QString modelFile;
    {
        const auto pipeline = loadPipeline(false);
        ASSERT_TRUE(pipeline);
        threads = pipeline->threadCount();
        modelFile = pipeline->modelPath();
        onePassText = speechResultText(SpeechFileTranscriber::transcribe(*pipeline, wav, options));
        onePass = WordErrorRate::of(reference, onePassText);
        std::printf("one pass: %s\n", qPrintable(WordErrorRate::alignment(reference, onePassText)));
    }
    {
        const auto pipeline = loadPipeline(true);
        ASSERT_TRUE(pipeline);
        const QString heard = speechResultText(SpeechFileTranscriber::transcribe(*pipeline, wav, options));
        split = WordErrorRate::of(reference, heard);
        std::printf("default split (%d workers): %s\n", pipeline->workerCount(),
                    qPrintable(WordErrorRate::alignment(reference, heard)));
    }
    const std::optional<QString> heard = whisperCliTranscript(modelFile, wav, options, threads);
    ASSERT_TRUE(heard);
    cli = WordErrorRate::of(reference, *heard);

    std::printf("%s reading: one pass %s; default split %s; whisper-cli %s\n",
                GetParam() == Reading::ThreeMinutes ? "three-minute" : "ten-minute", qPrintable(onePass.summary()),
                qPrintable(split.summary()), qPrintable(cli.summary()));
    // The same work on both sides, window after window, each window
    // conditioned on the text before it: the same words.
    EXPECT_EQ(WordErrorRate::normalisedWords(onePassText), WordErrorRate::normalisedWords(*heard))
        << onePass.summary().toStdString() << " beside " << cli.summary().toStdString();
    // One point on the ten-minute reading; the three-minute one has a third
    // of the words, so each word a chunk's first window writes otherwise
    // ("one" as "1") moves it three times as far.
    const double splitLimit = GetParam() == Reading::TenMinutes ? 1.0 : 2.0;
    EXPECT_LE(std::abs(points(split) - points(onePass)), splitLimit) << split.summary().toStdString() << " beside "
                                                                     << onePass.summary().toStdString();
    EXPECT_LE(split.rate(), 0.10) << split.summary().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Readings, ReadingAccuracy, testing::Values(Reading::ThreeMinutes, Reading::TenMinutes),
                         [](const auto &info) {
                             return info.param == Reading::ThreeMinutes ? "ThreeMinutes" : "TenMinutes";
                         });
