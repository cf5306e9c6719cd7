/*
 * Runs the Whisper translation provider on spoken German made by a speech synthesiser and on small
 * test models written into a temporary folder. The tests cover the shared model load, the choice
 * of decoding options, the calls that are refused, recovery after a missing model, and a whole
 * subtitle export through the router. Many of them read SpeechPipeline::loadCount() before and
 * after, or compare the error a task ends with. Recognition quality is not judged, since the test
 * model can say just one word.
 */
#include "Corvane/Screens/Transcript/SubtitleExportViewModel.h"
#include "Translation/TranslationError.h"
#include "Translation/TranslationProviderRouter.h"
#include "Translation/WhisperTranslationProvider.h"
#include "Export/ExporterRegistry.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Bookmark.h"
#include "Platform/Speech/SpeechPipeline.h"
#include "Platform/Store/ModelContext.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/TranslationLanguages.h"
#include "support/SpeechFixture.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"
#include "support/WhisperTestModel.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {


// Runs a task that is expected to fail and returns its error, so a test can compare code and
// payload in one expression. Other exception types pass through to the caller.
TranslationError translationError(QCoro::Task<QList<TranslatedSegment>> task)
{
    try {
        runTask(std::move(task), 180s);
    } catch (const TranslationError &error) {
        return error;
    }
    // Reached when the task succeeded. ADD_FAILURE marks the test failed but lets it go on, so
    // some error value still has to be returned.
    ADD_FAILURE() << "expected a translation error";
    return TranslationError::providerUnavailable({});
}

// Gives each test its own temporary folder and a 16 kHz German recording in it, and holds the
// shared check for the form of a result.
class WhisperTranslationFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP leaves SetUp at once and the test body is not run, so a machine without the
        // speech tools reports a skip and not a failure.
        if (!speechToolsAvailable(true))
            GTEST_SKIP() << "espeak-ng and a resampler are needed";
        ASSERT_TRUE(speakToWav(QStringLiteral("Guten Morgen, wie geht es?"), wav, QStringLiteral("de"), 16000));
    }

    // The shape of a translation. The test model's decoder only ever says
    // "hello", after the real detection and task steps.
    static void expectWellFormed(const QList<TranslatedSegment> &segments)
    {
        EXPECT_FALSE(segments.isEmpty());
        // Carries the start of the segment before, so starts may repeat but not go back. The end
        // of a segment may lie beyond the start of the next; that is not checked.
        double previousStart = 0;
        for (const auto &segment : segments) {
            EXPECT_GE(segment.startSeconds, previousStart);
            EXPECT_LE(segment.startSeconds, segment.endSeconds);
            EXPECT_LE(segment.endSeconds, 30.0);
            EXPECT_EQ(segment.text, segment.text.trimmed());
            const QStringList words = segment.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // Holds for a segment with no words too, because all_of is true for an empty list.
            // Silence between words therefore does not fail the check.
            EXPECT_TRUE(std::all_of(words.begin(), words.end(), [](const QString &w) { return w == u"hello"; }))
                << "only the model's words, no special tokens: " << segment.text.toStdString();
            EXPECT_FALSE(segment.text.contains(QLatin1String("<|")) || segment.text.contains(QLatin1String("[_")))
                << "no special tokens: " << segment.text.toStdString();
            previousStart = segment.startSeconds;
        }
    }

    // Must stay declared before wav: members are initialised in this order and wav's path is built
    // from dir.
    TempDir dir;
    QString wav = dir.filePath(QStringLiteral("de.wav"));
};

} // namespace

TEST_F(WhisperTranslationFixture, TranslatesGermanSpeechWithOneSharedModelLoad)
{
    WhisperTranslationProvider provider(makeMultilingualWhisperTestModelFolder(dir.path()));
    // The count belongs to the class and not to this provider, so earlier tests may have raised
    // it. Only the difference from here on means anything.
    const int loadsBefore = SpeechPipeline::loadCount();

    // Two first calls at once load the model once.
    const auto both = [](WhisperTranslationProvider &p, QString path) -> QCoro::Task<QList<QList<TranslatedSegment>>> {
        // QCoro tasks start running when they are called, so both translations are under way
        // before the first co_await. Awaiting the first before creating the second would run them
        // one after the other and no longer test the shared load.
        auto first = p.translateAudio(path, kGerman, kEnglish);
        auto second = p.translateAudio(path, std::nullopt, kEnglish);
        QList<QList<TranslatedSegment>> out;
        out.append(co_await std::move(first));
        out.append(co_await std::move(second));
        co_return out;
    };
    // The lambda is a coroutine that holds the provider by reference, so the provider has to
    // outlive the task; path is taken by value and lives in the coroutine frame.
    const auto results = runTask(both(provider, wav), 180s);
    EXPECT_EQ(SpeechPipeline::loadCount(), loadsBefore + 1);
    for (const auto &segments : results)
        expectWellFormed(segments);
}

TEST_F(WhisperTranslationFixture, TheSpokenLanguageIsUsedWhenKnownAndDetectedOtherwise)
{
    // The region is dropped, so "pt-BR" is passed on as "pt". A code Whisper does not know, such
    // as "xx", is treated like no language at all and turns detection on instead of failing.
    const struct
    {
        std::optional<TranslationLanguage> spoken;
        std::optional<QString> language;
    } cases[] = {
        {kGerman, QStringLiteral("de")},
        {TranslationLanguage{QStringLiteral("pt-BR"), QStringLiteral("Portuguese")}, QStringLiteral("pt")},
        {std::nullopt, std::nullopt},
        {TranslationLanguage{QStringLiteral("xx"), QStringLiteral("Unknown")}, std::nullopt},
    };
    for (const auto &c : cases) {
        const auto options = WhisperTranslationProvider::decodingOptions(c.spoken);
        EXPECT_TRUE(options.translate);
        EXPECT_EQ(options.language, c.language);
        // A fixed language and detection exclude each other: exactly one of the two is set in
        // every row.
        EXPECT_EQ(options.detectLanguage, !c.language.has_value());
    }
}

TEST_F(WhisperTranslationFixture, RefusesWhatItCannotDoBeforeLoadingAnything)
{
    WhisperTranslationProvider provider(makeMultilingualWhisperTestModelFolder(dir.path(), QStringLiteral("other")));
    const int loadsBefore = SpeechPipeline::loadCount();
    // The target has to match the supported "en" exactly. "en-US" is refused, unlike a spoken
    // language, whose region is cut off.
    EXPECT_EQ(
        translationError(provider.translateAudio(wav, kGerman, {QStringLiteral("en-US"), QStringLiteral("English")})),
        TranslationError::unsupportedLanguage(QStringLiteral("en-US")));
    // An unchanged count shows that the refusal comes before the costly model load.
    EXPECT_EQ(SpeechPipeline::loadCount(), loadsBefore);

    try {
        runTask(provider.translate(QStringLiteral("Hallo"), kGerman, kEnglish));
        ADD_FAILURE();
    } catch (const TranslationError &error) {
        EXPECT_EQ(error.payload(),
                  QStringLiteral(
                      "WhisperTranslationProvider requires the audio URL — call translate(audioURL:targetLanguage:)"));
    }
    try {
        // The same text call with another target gives a different error: an unsupported language
        // is reported ahead of the missing audio.
        runTask(provider.translate(QStringLiteral("Hallo"), kGerman, {QStringLiteral("fr"), QStringLiteral("French")}));
        ADD_FAILURE();
    } catch (const TranslationError &error) {
        EXPECT_EQ(error, TranslationError::unsupportedLanguage(QStringLiteral("fr")));
    }
    EXPECT_EQ(provider.supportedTargetLanguages(), QList<TranslationLanguage>({kEnglish}));

    // An English-only model would only transcribe: refused with a reason.
    WhisperTranslationProvider englishOnly(makeWhisperTestModelFolder(dir.path()));
    // Here the target is fine and the model is at fault, so the test looks at the reason in the
    // payload rather than at a language error.
    EXPECT_TRUE(translationError(englishOnly.translateAudio(wav, kGerman, kEnglish))
                    .payload()
                    .contains(QLatin1String("English only")));
}

TEST_F(WhisperTranslationFixture, AMissingModelFailsEachCallAndTheNextCallTriesAgain)
{
    const QString folder = dir.makeDir(QStringLiteral("models/empty"));
    // The folder exists but holds no model yet. The provider is built without complaint, and the
    // problem shows up when a translation is asked for.
    WhisperTranslationProvider provider(folder);
    LogCapture logs;
    // Two rounds, because a provider that remembered its first failed load could pass the first
    // and behave differently in the second. The log check after the loop expects one line from
    // each round.
    for (int i = 0; i < 2; ++i) {
        const auto error = translationError(provider.translateAudio(wav, kGerman, kEnglish));
        EXPECT_EQ(error.code(), TranslationErrorCode::providerUnavailable);
        EXPECT_FALSE(error.payload().isEmpty());
    }
    EXPECT_EQ(logs.linesContaining(QStringLiteral("Whisper translate failed")).size(), 2);

    // The model is put into the same folder and the same provider is used again, so the success
    // that follows proves that a failed load is not kept.
    ASSERT_TRUE(writeWhisperTestModel(
        QDir(folder).filePath(QStringLiteral("ggml-tiny.bin")),
        WhisperTestModelOptions{.constantDecoder = true, .constantNoSpeech = false, .multilingual = true}));
    expectWellFormed(runTask(provider.translateAudio(wav, kGerman, kEnglish), 180s));
}

TEST_F(WhisperTranslationFixture, SubtitleExportMakesTheEnglishCopyFromTheRecordingsAudio)
{
    TestUserDefaults defaults;
    // With neither a keychain nor a DeepL factory, the Whisper slot filled below is the one
    // provider the export can find.
    TranslationProviderRouter router(*defaults, nullptr, nullptr);
    router.setProvider(
        TranslationProviderKind::whisperLocal,
        std::make_shared<WhisperTranslationProvider>(makeMultilingualWhisperTestModelFolder(dir.path())));
    auto container = ModelContainerFactory::makeInMemoryContainer();
    ModelContext context(*container);
    // The recording's bookmark points at the fixture's WAV. The export has to reach the audio
    // through it, since Whisper translates sound and not the transcript's text.
    auto recording = Recording::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), 5, Bookmark::make(wav),
                                     RecordingSource::microphone, QStringLiteral("Besprechung"));
    auto transcript = Transcript::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), QStringLiteral("de"),
                                       QStringLiteral("tiny"), TranscriptStatus::complete);
    // The recording has to be attached to the transcript, as the view model is given just the
    // transcript and finds the audio and the file name from there.
    transcript->setRecording(recording);
    transcript->setSegments({Segment::make(QUuid::createUuid(), 0, 4, QStringLiteral("Guten Morgen."))});
    context.insert(recording);
    context.insert(transcript);
    context.save();

    const ExporterRegistry registry(ExporterRegistry::defaultFileExporters());
    SubtitleExportViewModel model(transcript, context, router, registry);
    // ASSERT and not EXPECT: without the English target the toggle and the export below would have
    // nothing to work on.
    ASSERT_EQ(model.availableTargets(), QList<TranslationLanguage>({kEnglish}));
    model.setDestination(dir.path());
    model.toggleTarget(QStringLiteral("en"));
    runTask(model.exportSubtitles(), 180s);

    EXPECT_EQ(model.lastError(), QString());
    EXPECT_EQ(model.lastWrittenFiles().size(), 2);
    // Looks the copy up in the store by the source transcript's id and the target language, so
    // this checks that the export saved the translation as well as writing the file.
    const auto sibling = Transcript::translatedCopy(context, transcript->id(), QStringLiteral("en"));
    ASSERT_NE(sibling, nullptr);
    EXPECT_EQ(sibling->modelName(), QStringLiteral("whisper:translate-en"));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("Besprechung.en.srt"))));
}
