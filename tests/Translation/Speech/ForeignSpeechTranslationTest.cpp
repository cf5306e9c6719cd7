// German and Spanish speech (espeak-ng's voices) on the published Whisper
// models: the multilingual tiny model finds the language by itself and
// writes its words, as a transcription with the language set to automatic
// does; the transcript's English subtitles, exported as SRT and as WebVTT
// through the subtitle export with the on-device translation (on the base
// model: ForeignSpeech.h says why), say what was meant. Each figure is
// printed beside the batch engine's on the same file.
#include "Corvane/Screens/Transcript/SubtitleExportViewModel.h"
#include "Export/ExportFormat.h"
#include "Export/ExporterRegistry.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Bookmark.h"
#include "Platform/Speech/SpeechFileTranscriber.h"
#include "Platform/Speech/SpeechPipeline.h"
#include "Platform/Store/ModelContext.h"
#include "Transcription/OnDevice/LocalWhisperTranscriptionEngine.h"
#include "Translation/TranslationProviderRouter.h"
#include "Translation/WhisperTranslationProvider.h"

#include "support/ForeignSpeech.h"
#include "support/RunTask.h"
#include "support/SpeechFixture.h"
#include "support/SpeechResultText.h"
#include "support/SpeechTestModel.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"
#include "support/WordErrorRate.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdio>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

QList<SpeechResult> decode(const QString &modelFile, const QString &audio, const SpeechDecodingOptions &options)
{
    SpeechPipelineConfig config;
    config.modelFile = modelFile;
    const auto pipeline = SpeechPipeline::loadBlocking(config);
    return SpeechFileTranscriber::transcribe(*pipeline, audio, options);
}

// The cue texts of a subtitle file as ffmpeg reads it (so a player can),
// joined by spaces; empty, with a test failure, when ffmpeg refuses it.
QString cueTexts(const QString &path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                            QStringLiteral("-f"), QStringLiteral("srt"), QStringLiteral("-")});
    if (!ffmpeg.waitForFinished(30'000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
        ADD_FAILURE() << "ffmpeg cannot read " << path.toStdString() << ": "
                      << ffmpeg.readAllStandardError().toStdString();
        return {};
    }
    // SubRip: a number, the times, the text lines, a blank line.
    QStringList texts;
    bool inText = false;
    for (const QString &line : QString::fromUtf8(ffmpeg.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.contains(QStringLiteral("-->")))
            inText = true;
        else if (trimmed.isEmpty())
            inText = false;
        else if (inText)
            texts << trimmed;
    }
    return texts.join(QLatin1Char(' '));
}

// How far the English of the subtitles may be from the English of the
// fixture. A translation words the meaning its own way ("in the field" for
// "in the countryside"), and the base model reads espeak-ng's German
// poorly (two thirds of the words differ from the fixture's English), so
// this bound is loose: it fails a translation that is missing, left in the
// spoken language or made up (tiny's runs into repeated sentences), not one
// put in other words. The close check is against the batch engine's
// translation of the same file.
constexpr double kMeaningErrorLimit = 0.75;

struct Language
{
    QString code;
    QString title;
};

// `language` spoken, detected, transcribed and exported as English subtitles.
void detectTranscribeAndTranslate(const Language &language)
{
    if (!speechToolsAvailable(true))
        GTEST_SKIP() << "espeak-ng and sox are needed";
    const QString tiny = speechTestModelFile(SpeechModelLanguages::Multilingual);
    const QString base = translationTestModelFile();
    ASSERT_FALSE(tiny.isEmpty());
    ASSERT_FALSE(base.isEmpty());
    TempDir dir;
    const ForeignSpeech speech =
        speakForeignSentences(language.code, dir.filePath(language.code + QStringLiteral(".wav")));
    ASSERT_FALSE(speech.file.isEmpty());

    // The batch engine told the language, then left to find it.
    const QString told = speechResultText(
        decode(tiny, speech.file, LocalWhisperTranscriptionEngine::decodingOptions(language.code, {})));
    const WordErrorRate batch = WordErrorRate::of(speech.text(), told);
    const QList<SpeechResult> found =
        decode(tiny, speech.file, LocalWhisperTranscriptionEngine::decodingOptions(QStringLiteral("auto"), {}));
    ASSERT_FALSE(found.isEmpty());
    const QString heard = speechResultText(found);
    const WordErrorRate detected = WordErrorRate::of(speech.text(), heard);
    std::printf("%s detected as %s: %s, with the language given %s\n  %s\n", qPrintable(language.code),
                qPrintable(found.back().language), qPrintable(detected.summary()), qPrintable(batch.summary()),
                qPrintable(WordErrorRate::alignment(speech.text(), heard)));
    for (const SpeechResult &result : found)
        EXPECT_EQ(result.language, language.code) << "every window heard as the language spoken";
    EXPECT_LE(detected.rate(), batch.rate() + 0.02) << WordErrorRate::alignment(speech.text(), heard).toStdString();

    // The transcript as a recording with automatic language leaves it.
    auto container = ModelContainerFactory::makeInMemoryContainer();
    ModelContext context(*container);
    auto recording = Recording::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), 15,
                                     Bookmark::make(speech.file), RecordingSource::imported, language.title);
    auto transcript = Transcript::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(),
                                       found.back().language, QStringLiteral("tiny"), TranscriptStatus::complete);
    transcript->setRecording(recording);
    std::vector<std::shared_ptr<Segment>> segments;
    for (const SpeechResult &result : found) {
        for (const SpeechSegment &segment : result.segments)
            segments.push_back(Segment::make(QUuid::createUuid(), segment.startSeconds, segment.endSeconds,
                                             segment.text.trimmed()));
    }
    transcript->setSegments(segments);
    context.insert(recording);
    context.insert(transcript);
    context.save();

    SpeechPipelineConfig translating;
    translating.modelFile = base;
    TestUserDefaults defaults;
    TranslationProviderRouter router(*defaults, nullptr, nullptr);
    router.setProvider(TranslationProviderKind::whisperLocal,
                       std::make_shared<WhisperTranslationProvider>(
                           QString(), WhisperTranslationProvider::kModelStamp, translating));
    const QString batchEnglish = speechResultText(
        decode(base, speech.file,
               WhisperTranslationProvider::decodingOptions(TranslationLanguage{language.code, language.code})));
    const WordErrorRate batchMeaning = WordErrorRate::of(speech.englishText(), batchEnglish);

    // SRT first (it translates), then WebVTT (it reuses the English copy).
    const ExporterRegistry registry(ExporterRegistry::defaultFileExporters());
    for (const ExportFormat format : {ExportFormat::srt, ExportFormat::vtt}) {
        const QString extension = ExportFormats::fileExtension(format);
        SCOPED_TRACE(extension.toStdString());
        SubtitleExportViewModel model(transcript, context, router, registry);
        ASSERT_EQ(model.availableTargets(), QList<TranslationLanguage>({TranslationLanguage::english()}));
        model.setFormat(format);
        model.setDestination(dir.makeDir(language.code + QLatin1Char('-') + extension));
        model.toggleTarget(QStringLiteral("en"));
        runTask(model.exportSubtitles(), 240s);
        ASSERT_EQ(model.lastError(), QString());
        const QString stem = QDir(model.destination()).filePath(language.title + QLatin1Char('.'));
        const QString sourceFile = stem + language.code + QLatin1Char('.') + extension;
        const QString englishFile = stem + QStringLiteral("en.") + extension;
        ASSERT_EQ(model.lastWrittenFiles(), QStringList({sourceFile, englishFile}));

        // The source file carries the words heard, the English one the meaning.
        const QString source = cueTexts(sourceFile);
        EXPECT_EQ(WordErrorRate::normalisedWords(source), WordErrorRate::normalisedWords(heard));
        const QString english = cueTexts(englishFile);
        const WordErrorRate meaning = WordErrorRate::of(speech.englishText(), english);
        std::printf("%s English subtitles (%s): %s, batch translation %s\n  %s\n", qPrintable(language.code),
                    qPrintable(extension), qPrintable(meaning.summary()), qPrintable(batchMeaning.summary()),
                    qPrintable(WordErrorRate::alignment(speech.englishText(), english)));
        EXPECT_LE(meaning.rate(), batchMeaning.rate() + 0.02)
            << WordErrorRate::alignment(speech.englishText(), english).toStdString();
        EXPECT_LE(meaning.rate(), kMeaningErrorLimit)
            << WordErrorRate::alignment(speech.englishText(), english).toStdString();
        // Not the spoken words passed through.
        EXPECT_GT(WordErrorRate::of(speech.text(), english).rate(), 0.8) << english.toStdString();
    }
}

} // namespace

TEST(ForeignSpeechTranslation, GermanIsDetectedTranscribedAndExportedAsEnglishSubtitles)
{
    detectTranscribeAndTranslate({QStringLiteral("de"), QStringLiteral("Besprechung")});
}

TEST(ForeignSpeechTranslation, SpanishIsDetectedTranscribedAndExportedAsEnglishSubtitles)
{
    detectTranscribeAndTranslate({QStringLiteral("es"), QStringLiteral("Reunión")});
}
