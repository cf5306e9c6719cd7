/*
 * Runs SpeechPipeline from finding the model file to transcribing, on small models that the test
 * support code writes into a temporary folder. Tests that need speech have espeak-ng speak it into
 * a WAV file, which AudioDecoder turns into the bare float samples that transcribe takes. Loaded
 * pipelines are shared for as long as someone holds one, and the load count runs on over the whole
 * process, so the sharing test compares differences and keeps its pointers alive. Failures are
 * told apart by the code of the SpeechError.
 */
#include "Platform/Media/AudioDecoder.h"
#include "Platform/Speech/SpeechError.h"
#include "Platform/Speech/SpeechPipeline.h"
#include "support/WhisperTestModel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

using namespace Corvane;

namespace {

class SpeechPipelineTest : public ::testing::Test
{
protected:
    // Each test gets its own fixture and so its own folder. It is removed after the test body has
    // ended, when the pipelines held there are already released.
    QTemporaryDir dir;

    // The variant names the model file too: picky gives ggml-picky.bin. Tests that must not touch
    // another model's file use a variant of their own.
    QString modelFolder(const QString &variant = QStringLiteral("tiny.en"))
    {
        return Testing::makeWhisperTestModelFolder(dir.path(), variant);
    }

    // One second of speech from espeak-ng, as a 16 kHz mono WAV.
    QString spokenWav(const QString &text)
    {
        const QString path = dir.filePath(QStringLiteral("speech.wav"));
        QProcess espeak;
        espeak.start(QStringLiteral("espeak-ng"), {QStringLiteral("-w"), path, text});
        // waitForFinished also returns false when the program cannot be started. FAIL cannot be
        // used below, as it returns nothing from a function that must return a QString;
        // ADD_FAILURE records the failure and the empty path goes back to the caller.
        if (!espeak.waitForFinished(30000) || espeak.exitCode() != 0) {
            ADD_FAILURE() << "espeak-ng failed: " << espeak.readAllStandardError().toStdString();
            return {};
        }
        return path;
    }
};

} // namespace

TEST_F(SpeechPipelineTest, LoadsTheGeneratedModelAndDecodesSpokenAudio)
{
    const auto pipeline = SpeechPipeline::loadBlocking(SpeechPipelineConfig::forModelFolder(modelFolder()));
    ASSERT_TRUE(pipeline);
    EXPECT_TRUE(pipeline->modelState().contains(QStringLiteral("tiny"))) << pipeline->modelState().toStdString();
    ASSERT_NE(pipeline->tokenizer(), nullptr);

    const auto samples = AudioDecoder::decodeAllFloat(spokenWav(QStringLiteral("hello world")),
                                                      SpeechPipeline::sampleRate);
    // More than half a second must have arrived, since audio that is too short gives an empty
    // result and would make the checks below fail for the wrong reason.
    ASSERT_GT(samples.size(), std::size_t(SpeechPipeline::sampleRate / 2));

    SpeechDecodingOptions greedy;
    // No retries at higher temperatures, so the samples are decoded in a single attempt.
    greedy.temperatureFallbackCount = 0;
    int progressReports = 0;
    const auto results = pipeline->transcribe(samples, greedy, [&](int) { ++progressReports; });
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].language, QStringLiteral("en"));
    EXPECT_GT(progressReports, 0);
    for (const auto &segment : results[0].segments)
        EXPECT_LE(segment.startSeconds, segment.endSeconds);
}

TEST_F(SpeechPipelineTest, TooShortAudioGivesNoResults)
{
    const auto pipeline = SpeechPipeline::loadBlocking(SpeechPipelineConfig::forModelFolder(modelFolder()));
    // A twentieth of a second, 50 ms, of silence.
    const std::vector<float> blip(SpeechPipeline::sampleRate / 20, 0.0f);
    EXPECT_TRUE(pipeline->transcribe(blip, {}).isEmpty());
}

TEST_F(SpeechPipelineTest, CancellingStopsTheDecodeMidway)
{
    const auto pipeline = SpeechPipeline::loadBlocking(SpeechPipelineConfig::forModelFolder(modelFolder()));
    const std::vector<float> noise(SpeechPipeline::sampleRate * 3, 0.01f);
    // The check answers false three times and true on the fourth call, so the decode is under way
    // when it is told to stop. The counter is atomic because the check may be called from a
    // compute thread. A final count above 3 shows that the stop came from this check and not from
    // an earlier error.
    std::atomic<int> checks{0};
    try {
        // Let a few compute steps run, then stop.
        pipeline->transcribe(noise, {}, {}, [&] { return ++checks > 3; });
        FAIL() << "a cancelled decode must not return results";
    } catch (const SpeechError &error) {
        EXPECT_EQ(error.code(), SpeechError::Code::Cancelled);
    }
    EXPECT_GT(checks.load(), 3);
}

TEST_F(SpeechPipelineTest, ConcurrentLoadsOfOneModelShareOnePipeline)
{
    const QString folder = modelFolder(QStringLiteral("shared"));
    // Other tests in the same process load pipelines as well, so only the difference from this
    // value means anything.
    const int before = SpeechPipeline::loadCount();
    std::shared_ptr<SpeechPipeline> a, b;
    std::thread first([&] { a = SpeechPipeline::loadBlocking(SpeechPipelineConfig::forModelFolder(folder)); });
    std::thread second([&] { b = SpeechPipeline::loadBlocking(SpeechPipelineConfig::forModelFolder(folder)); });
    first.join();
    second.join();
    // Without this, two null pointers would pass as one shared pipeline.
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(SpeechPipeline::loadCount(), before + 1);

    // While one is alive, a later load hands out the same pipeline.
    EXPECT_EQ(SpeechPipeline::loadBlocking(SpeechPipelineConfig::forModelFolder(folder)), a);
    EXPECT_EQ(SpeechPipeline::loadCount(), before + 1);
}

TEST_F(SpeechPipelineTest, TokenizerKeepsOrdinaryAndSpecialIdsApart)
{
    const auto pipeline = SpeechPipeline::loadBlocking(SpeechPipelineConfig::forModelFolder(modelFolder()));
    const SpeechTokenizer *tokenizer = pipeline->tokenizer();
    ASSERT_NE(tokenizer, nullptr);
    // Ids fall into three ranges: single bytes at 0 to 255, so x and y come back as 120 and 121,
    // then words from 256, then special tokens from 50256. Callers can tell a special token from
    // text by comparing with this first id.
    EXPECT_EQ(tokenizer->firstSpecialTokenId(), 50256);

    // Whole words come after the 256 byte tokens, in the order they were written.
    EXPECT_EQ(tokenizer->tokenize(QStringLiteral(" hello world")), (QList<int>{256, 257}));
    EXPECT_EQ(tokenizer->tokenText(256), QStringLiteral(" hello"));
    // Unknown words fall back to bytes; the test vocabulary names end-of-text as a word.
    EXPECT_EQ(tokenizer->tokenize(QStringLiteral("xy")), (QList<int>{'x', 'y'}));
    EXPECT_EQ(tokenizer->tokenize(QString::fromLatin1(Testing::kWhisperTestModelEndOfTextWord)),
              QList<int>{tokenizer->firstSpecialTokenId()});
}

TEST_F(SpeechPipelineTest, FindsTheModelFileByMagicNotByName)
{
    const QString folder = modelFolder(QStringLiteral("picky"));
    // The name sorts before ggml-picky.bin and has the same ending, so a search that took the
    // first .bin file would return this one. Only its first bytes give it away.
    QFile junk(QDir(folder).filePath(QStringLiteral("aaa-notes.bin")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a model");
    junk.close();
    EXPECT_EQ(QFileInfo(SpeechPipeline::modelFileIn(folder)).fileName(), QStringLiteral("ggml-picky.bin"));
}

TEST_F(SpeechPipelineTest, BrokenModelsFailWithAClearError)
{
    struct Case
    {
        const char *name;
        std::function<QString(const QString &root)> makeFolder;
        SpeechError::Code expected;
    };
    // Writes one file named like a real model, so that its bytes alone decide the error. The file
    // is flushed and closed when the lambda returns, before anything loads it.
    const auto withFile = [](const QString &root, const char *name, const QByteArray &bytes) {
        const QString folder = QDir(root).filePath(QString::fromLatin1(name));
        QDir().mkpath(folder);
        QFile file(QDir(folder).filePath(QStringLiteral("ggml-x.bin")));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return folder;
    };
    // With these four bytes a file counts as a model. Faults beyond them must therefore give
    // ModelLoadFailed, while a folder with no such file gives ModelNotFound.
    const QByteArray magic("lmgg", 4);
    // The model cut at a fraction of its tensor data (0 = right after the vocabulary).
    const auto truncated = [](const QString &root, const char *name, double fraction) {
        const QString folder = Testing::makeWhisperTestModelFolder(root, QString::fromLatin1(name));
        const QString file = SpeechPipeline::modelFileIn(folder);
        // Adds up to 265704 bytes, which must match what the test model writer puts before the
        // tensors. Fraction 0 keeps exactly that much; with 1000 bytes of tensors, 0.8 would keep
        // 265704 + 800.
        const qint64 headerAndVocab = 4 + 11 * 4 + 8 + 80 * 201 * 4 + 4 + 50257 * 4 + 256 + 40;
        const qint64 size = QFileInfo(file).size();
        QFile::resize(file, headerAndVocab + qint64((size - headerAndVocab) * fraction));
        return folder;
    };
    // The folders are made only when the loop reaches their case, each under its own name, so no
    // case sees another's files. The absurd header's 44 bytes of 0x7f, read as eleven 32-bit
    // numbers, are 2139062143 each, sizes that the loader has to refuse before it relies on them.
    const std::vector<Case> cases = {
        {"missing folder", [](const QString &root) { return QDir(root).filePath(QStringLiteral("nowhere")); },
         SpeechError::Code::ModelNotFound},
        {"empty folder",
         [](const QString &root) {
             QDir(root).mkpath(QStringLiteral("empty"));
             return QDir(root).filePath(QStringLiteral("empty"));
         },
         SpeechError::Code::ModelNotFound},
        {"not a model", [&](const QString &root) { return withFile(root, "text", "hello, I am text"); },
         SpeechError::Code::ModelNotFound},
        {"magic only", [&](const QString &root) { return withFile(root, "magic", magic); },
         SpeechError::Code::ModelLoadFailed},
        {"absurd header", [&](const QString &root) { return withFile(root, "absurd", magic + QByteArray(44, '\x7f')); },
         SpeechError::Code::ModelLoadFailed},
        {"cut after the vocabulary", [&](const QString &root) { return truncated(root, "cut-early", 0.0); },
         SpeechError::Code::ModelLoadFailed},
        {"cut among the tensors", [&](const QString &root) { return truncated(root, "cut-late", 0.8); },
         SpeechError::Code::ModelLoadFailed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // The folder lookup and the load both sit inside the try, so the error counts
            // whichever of them raises it. ADD_FAILURE lets the remaining cases run.
            SpeechPipeline::loadBlocking(SpeechPipelineConfig::forModelFolder(c.makeFolder(dir.path())));
            ADD_FAILURE() << "loading must fail";
        } catch (const SpeechError &error) {
            EXPECT_EQ(error.code(), c.expected) << error.message().toStdString();
            EXPECT_FALSE(error.message().isEmpty());
        }
    }
}

TEST_F(SpeechPipelineTest, MultilingualModelsDetectTheLanguageAndTranslate)
{
    const auto english = SpeechPipeline::loadBlocking(SpeechPipelineConfig::forModelFolder(modelFolder()));
    EXPECT_FALSE(english->isMultilingual());
    const auto multilingual = SpeechPipeline::loadBlocking(
        SpeechPipelineConfig::forModelFolder(Testing::makeMultilingualWhisperTestModelFolder(dir.path())));
    ASSERT_TRUE(multilingual->isMultilingual());

    const auto samples = AudioDecoder::decodeAllFloat(spokenWav(QStringLiteral("hello world")),
                                                      SpeechPipeline::sampleRate);
    SpeechDecodingOptions translate;
    translate.temperatureFallbackCount = 0;
    translate.translate = true;
    // The result must then name the language that was found. Which one is left open, so the check
    // below asks only whether it is a known code.
    translate.detectLanguage = true;
    const auto results = multilingual->transcribe(samples, translate);
    ASSERT_EQ(results.size(), 1);
    // A detected code, never the "auto" that asked for detection.
    EXPECT_TRUE(SpeechPipeline::knowsLanguage(results[0].language)) << results[0].language.toStdString();
    // Stops here on an empty list, as the next line reads its first element.
    ASSERT_FALSE(results[0].segments.isEmpty());
    EXPECT_EQ(results[0].segments[0].text, QStringLiteral(" hello"));

    // The language check above is worth something only if knowsLanguage also says no, so an
    // unknown code and an empty one are tried beside two real ones.
    for (const auto &[code, known] : {std::pair{"de", true}, {"pt", true}, {"xx", false}, {"", false}})
        EXPECT_EQ(SpeechPipeline::knowsLanguage(QString::fromLatin1(code)), known) << code;
}
