// The real speech model the tests decode with: the hub's published tiny
// Whisper weights, converted by scripts/test-models/convert_whisper.py. The
// speech sample that ships with the speech library must come out as the
// words it is known to hold, and as the library's own command-line
// transcriber writes them from the same file.

#include "Platform/Speech/SpeechFileTranscriber.h"
#include "Platform/Speech/SpeechPipeline.h"
#include "Transcription/OnDevice/LocalWhisperTranscriptionEngine.h"
#include "support/SpeechResultText.h"
#include "support/SpeechTestModel.h"
#include "support/TempDir.h"
#include "support/WhisperCli.h"
#include "support/WordErrorRate.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QProcess>
#include <QFile>
#include <QStandardPaths>

#include <cstdio>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

const QString kSampleWords = QStringLiteral(
    "And so my fellow Americans, ask not what your country can do for you, ask what you can do for your country.");

// The sample as published is an MP3; the engine and whisper-cli both read it
// as the 16 kHz mono WAV a recording becomes.
QString sampleAsWav(const QString &folder)
{
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty()) {
        ADD_FAILURE() << "ffmpeg is not installed (scripts/packages.txt lists it)";
        return {};
    }
    const QString wav = folder + QStringLiteral("/jfk.wav");
    QProcess convert;
    convert.start(ffmpeg, {QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                           QStringLiteral("-i"), QStringLiteral(CORVANE_SOURCE_DIR "/third_party/whisper.cpp/samples/jfk.mp3"),
                           QStringLiteral("-ar"), QStringLiteral("16000"), QStringLiteral("-ac"), QStringLiteral("1"),
                           QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), wav});
    if (!convert.waitForFinished(60000) || convert.exitCode() != 0) {
        ADD_FAILURE() << "ffmpeg could not convert the sample: "
                      << QString::fromLocal8Bit(convert.readAllStandardError()).toStdString();
        return {};
    }
    return wav;
}

class SpeechTestModel : public testing::TestWithParam<SpeechModelLanguages>
{
};

} // namespace

TEST_P(SpeechTestModel, WritesTheKnownWordsOfTheSpeechSampleAsWhisperCliDoes)
{
    TempDir dir;
    const QString wav = sampleAsWav(dir.path());
    ASSERT_FALSE(wav.isEmpty());
    SpeechPipelineConfig config;
    config.modelFile = speechTestModelFile(GetParam());
    ASSERT_FALSE(config.modelFile.isEmpty());
    // One pass, as whisper-cli decodes.
    config.voiceActivityChunking = false;
    const auto pipeline = SpeechPipeline::loadBlocking(config);
    ASSERT_TRUE(pipeline);
    EXPECT_EQ(pipeline->isMultilingual(), GetParam() == SpeechModelLanguages::Multilingual);
    ASSERT_NE(pipeline->tokenizer(), nullptr);

    const SpeechDecodingOptions options = LocalWhisperTranscriptionEngine::decodingOptions(QStringLiteral("en"), {});
    const QString heard = speechResultText(SpeechFileTranscriber::transcribe(*pipeline, wav, options));
    const WordErrorRate wer = WordErrorRate::of(kSampleWords, heard);
    EXPECT_EQ(wer.errors(), 0) << wer.summary().toStdString() << ": "
                               << WordErrorRate::alignment(kSampleWords, heard).toStdString();

    const std::optional<QString> cli = whisperCliTranscript(config.modelFile, wav, options, pipeline->threadCount());
    ASSERT_TRUE(cli);
    std::printf("engine:      %s\nwhisper-cli: %s\n", qPrintable(heard), qPrintable(*cli));
    EXPECT_EQ(WordErrorRate::normalisedWords(heard), WordErrorRate::normalisedWords(*cli))
        << "engine: " << heard.toStdString() << "\nwhisper-cli: " << cli->toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, SpeechTestModel,
                         testing::Values(SpeechModelLanguages::English, SpeechModelLanguages::Multilingual),
                         [](const auto &info) {
                             return info.param == SpeechModelLanguages::English ? "English" : "Multilingual";
                         });

// A test that needs the model and cannot have it fails, saying what to run;
// it never skips and never decodes with something else.
TEST(SpeechTestModelMissing, FailsTheTestAndSaysHowToFetchIt)
{
    TempDir empty;
    const struct
    {
        const char *name;
        QByteArray folder;
        const char *says;
    } cases[] = {
        {"the variable unset", {}, "scripts/test.sh"},
        {"a folder without the model", QFile::encodeName(empty.path()), "scripts/fetch-test-models.sh"},
        {"a folder that is gone", QFile::encodeName(empty.path() + QStringLiteral("/gone")),
         "scripts/fetch-test-models.sh"},
    };
    const QByteArray kept = qgetenv("CORVANE_TEST_MODELS");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.folder.isNull())
            qunsetenv("CORVANE_TEST_MODELS");
        else
            qputenv("CORVANE_TEST_MODELS", c.folder);
        QString file = QStringLiteral("unchanged");
        EXPECT_NONFATAL_FAILURE(file = speechTestModelFile(), c.says);
        EXPECT_TRUE(file.isEmpty());
        EXPECT_NONFATAL_FAILURE(file = makeSpeechTestModelFolder(empty.path()), c.says);
        EXPECT_TRUE(file.isEmpty());
    }
    qputenv("CORVANE_TEST_MODELS", kept);
}
