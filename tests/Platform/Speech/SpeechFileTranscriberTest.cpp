#include "Platform/Speech/SpeechError.h"
#include "Platform/Speech/SpeechFileTranscriber.h"
#include "support/WavWriter.h"
#include "support/WhisperTestModel.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

constexpr int kSpeechRate = 16000;

// A model whose every window decodes one segment " hello" from the window's
// start, so segment starts show where each decoded piece began in the file.
class SpeechFileTranscriberTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        WhisperTestModelOptions options;
        options.constantDecoder = true;
        options.constantNoSpeech = false;
        const QString path = s_dir->filePath(QStringLiteral("ggml-constant.bin"));
        if (writeWhisperTestModel(path, options))
            s_model = path;
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    std::shared_ptr<SpeechPipeline> pipeline(int workers, bool chunking)
    {
        SpeechPipelineConfig config;
        config.modelFile = s_model;
        config.threadCount = 1;
        config.workerCount = workers;
        config.voiceActivityChunking = chunking;
        // The registry hands out a live pipeline for the same file whatever
        // its settings, so each configuration gets its own copy of the model.
        const QString copy = dir.filePath(QStringLiteral("model-%1-%2.bin").arg(workers).arg(chunking));
        if (!QFile::exists(copy))
            QFile::copy(s_model, copy);
        config.modelFile = copy;
        return SpeechPipeline::loadBlocking(config);
    }

    // Decoding without temperature fallback: the constant decoder's words are
    // improbable, and a retry would sample other tokens.
    static SpeechDecodingOptions options()
    {
        SpeechDecodingOptions o;
        o.temperatureIncrementOnFallback = 0;
        o.temperatureFallbackCount = 0;
        return o;
    }

    // Tone (speech to the voice-activity measure) and silence, as a WAV file.
    QString wav(const std::vector<std::pair<double, bool>> &pieces)
    {
        std::vector<int16_t> samples;
        for (const auto &[seconds, voice] : pieces) {
            const auto piece = voice ? sineTone(seconds, kSpeechRate, 300.0, 0.5)
                                     : std::vector<int16_t>(std::size_t(seconds * kSpeechRate), 0);
            samples.insert(samples.end(), piece.begin(), piece.end());
        }
        const QString path = dir.filePath(QStringLiteral("audio-%1.wav").arg(m_files++));
        return writeWav(path, samples, kSpeechRate) ? path : QString();
    }

    QTemporaryDir dir;
    static inline QTemporaryDir *s_dir = nullptr;
    static inline QString s_model;

private:
    int m_files = 0;
};

std::vector<float> segmentStarts(const QList<SpeechResult> &results)
{
    std::vector<float> starts;
    for (const SpeechResult &result : results)
        for (const SpeechSegment &segment : result.segments)
            starts.push_back(segment.startSeconds);
    return starts;
}

} // namespace

TEST_F(SpeechFileTranscriberTest, ChunksDecodeInParallelAndMergeInTimeOrderWithFileTimes)
{
    ASSERT_FALSE(s_model.isEmpty());
    // Speech at 1 s, at 45 s after a long silence, and 35 s of speech from
    // 79 s that needs two chunks. Chunks start 0.3 s before their speech (or
    // where the previous one was cut).
    const QString path = wav({{1, false}, {4, true}, {40, false}, {4, true}, {30, false}, {35, true}, {2, false}});
    ASSERT_FALSE(path.isEmpty());

    struct Case
    {
        const char *name;
        int workers;
        bool chunking;
        std::vector<float> expectedStarts;
    };
    const Case cases[] = {
        // One 30-second window after the other over the whole file.
        {"one pass", 1, false, {0, 30, 60, 90}},
        {"chunks, one worker", 1, true, {0.7f, 44.7f, 78.7f, 108.65f}},
        {"chunks, three workers", 3, true, {0.7f, 44.7f, 78.7f, 108.65f}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto results = SpeechFileTranscriber::transcribe(*pipeline(c.workers, c.chunking), path, options());
        const auto starts = segmentStarts(results);
        ASSERT_EQ(starts.size(), c.expectedStarts.size());
        for (std::size_t i = 0; i < starts.size(); ++i)
            EXPECT_NEAR(starts[i], c.expectedStarts[i], 0.11f) << "segment " << i;
        for (const SpeechResult &result : results) {
            EXPECT_EQ(result.language, QStringLiteral("en"));
            for (const SpeechSegment &segment : result.segments)
                EXPECT_EQ(segment.text, QStringLiteral(" hello"));
        }
    }
}

TEST_F(SpeechFileTranscriberTest, SilenceAloneCostsNoDecoding)
{
    ASSERT_FALSE(s_model.isEmpty());
    const QString path = wav({{95, false}});
    ASSERT_FALSE(path.isEmpty());
    const auto passesBefore = SpeechPipeline::encoderPassCount();
    EXPECT_TRUE(SpeechFileTranscriber::transcribe(*pipeline(2, true), path, options()).isEmpty());
    EXPECT_EQ(SpeechPipeline::encoderPassCount(), passesBefore);
}

TEST_F(SpeechFileTranscriberTest, CancellingStopsEveryWorker)
{
    ASSERT_FALSE(s_model.isEmpty());
    const QString path = wav({{25, true}, {2, false}, {25, true}, {2, false}, {25, true}, {2, false}, {25, true}});
    ASSERT_FALSE(path.isEmpty());
    std::atomic<int> windows{0};
    try {
        // Cancelled once the first window has begun.
        SpeechFileTranscriber::transcribe(
            *pipeline(2, true), path, options(),
            [&windows](int percent) {
                if (percent < 0)
                    ++windows;
            },
            [&windows] { return windows.load() > 0; });
        FAIL() << "the run finished";
    } catch (const SpeechError &error) {
        EXPECT_TRUE(error.isCancellation()) << error.message().toStdString();
    }
    EXPECT_LE(windows.load(), 2) << "no worker starts another window after the cancellation";
}

TEST_F(SpeechFileTranscriberTest, ADamagedFileFailsWithTheReadingError)
{
    ASSERT_FALSE(s_model.isEmpty());
    const QString path = dir.filePath(QStringLiteral("one-hertz.wav"));
    ASSERT_TRUE(writeWav(path, std::vector<int16_t>(100000, 1000), 1));
    for (const bool chunking : {true, false}) {
        SCOPED_TRACE(chunking ? "chunks" : "one pass");
        try {
            SpeechFileTranscriber::transcribe(*pipeline(2, chunking), path, options());
            FAIL() << "a file declaring 1 Hz was decoded";
        } catch (const SpeechError &error) {
            EXPECT_EQ(error.code(), SpeechError::Code::UnsupportedAudio);
            EXPECT_TRUE(error.message().contains(QStringLiteral("sample rate of 1 Hz")))
                << error.message().toStdString();
        }
    }
}
