/*
 * Turns a recording into English segments: translateAudio() gets the pipeline from
 * ensurePipeline(), builds the decoding options, transcribes on a worker and flattens the results,
 * and translateAudioText() joins them. A coroutine here may resume after the provider is gone, so
 * what it needs after an await is held in locals. The cached pipeline is touched after an await
 * only behind the shared m_alive flag.
 */
#include "Translation/WhisperTranslationProvider.h"

#include "Translation/TranslationError.h"
#include "Platform/Speech/SpeechError.h"
#include "Platform/Speech/SpeechFileTranscriber.h"
#include "Platform/Speech/SpeechPipeline.h"
#include "Platform/Worker.h"

namespace Corvane {

// A given config wins over modelFolder, though value_or() still evaluates forModelFolder() first.
WhisperTranslationProvider::WhisperTranslationProvider(QString modelFolder, QString modelStamp,
                                                       std::optional<SpeechPipelineConfig> config)
    : m_config(config.value_or(SpeechPipelineConfig::forModelFolder(modelFolder)))
    , m_modelStamp(std::move(modelStamp))
    , m_log(Logger::make(QStringLiteral("WhisperTranslationProvider")))
{
}

// A suspended load shares ownership of the flag, so it can still read it after this object is
// gone.
WhisperTranslationProvider::~WhisperTranslationProvider()
{
    *m_alive = false;
}

QList<TranslationLanguage> WhisperTranslationProvider::supportedTargetLanguages() const
{
    return {TranslationLanguage::english()};
}

QCoro::Task<QString> WhisperTranslationProvider::translate(QString, std::optional<TranslationLanguage>,
                                                           TranslationLanguage targetLanguage)
{
    // The match is exact: "en" gets the hint about audio, while "en-US" falls through to
    // unsupportedLanguage.
    if (targetLanguage.bcp47 == QLatin1String("en")) {
        throw TranslationError::providerUnavailable(QStringLiteral(
            "WhisperTranslationProvider requires the audio URL — call translate(audioURL:targetLanguage:)"));
    }
    throw TranslationError::unsupportedLanguage(targetLanguage.bcp47);
    co_return {};
}

SpeechDecodingOptions WhisperTranslationProvider::decodingOptions(
    const std::optional<TranslationLanguage> &spokenLanguage)
{
    SpeechDecodingOptions options; // the batch engine's thresholds, fallbacks and window length
    options.translate = true;
    // "pt-BR" is spoken Portuguese to the recogniser.
    const QString code = spokenLanguage ? spokenLanguage->bcp47.section(QLatin1Char('-'), 0, 0).toLower() : QString();
    // "PT-br" is cut to "PT" and lowered to "pt" before the lookup. A missing, empty or unknown
    // language ends in detection.
    if (!code.isEmpty() && SpeechPipeline::knowsLanguage(code))
        options.language = code;
    else
        options.detectLanguage = true;
    return options;
}

QCoro::Task<std::shared_ptr<SpeechPipeline>> WhisperTranslationProvider::ensurePipeline()
{
    // as_const makes this a copy, so the cached pointer stays in place for later calls.
    if (m_pipeline)
        co_return std::as_const(m_pipeline);
    // Taken before the await, because members may no longer exist afterwards.
    const auto alive = m_alive;
    auto load = SpeechPipeline::load(m_config);
    auto pipeline = co_await std::move(load);
    // The flag must be tested before m_pipeline is read. When first calls overlap, the first to
    // finish fills the cache and the others return what they loaded.
    if (*alive && !m_pipeline)
        m_pipeline = pipeline;
    co_return pipeline;
}

QCoro::Task<QList<TranslatedSegment>> WhisperTranslationProvider::translateAudio(
    QString audioPath, std::optional<TranslationLanguage> spokenLanguage, TranslationLanguage targetLanguage)
{
    // Checked outside the try, so a wrong target neither loads the model nor writes an error line.
    if (targetLanguage.bcp47 != QLatin1String("en"))
        throw TranslationError::unsupportedLanguage(targetLanguage.bcp47);

    // The handlers below can run after an await, so they log through this copy, not m_log.
    const Logger log = m_log;
    QList<SpeechResult> results;
    try {
        auto load = ensurePipeline();
        const std::shared_ptr<SpeechPipeline> pipeline = co_await std::move(load);
        if (!pipeline->isMultilingual()) {
            throw TranslationError::providerUnavailable(
                QStringLiteral("The installed speech model understands English only and cannot translate; install a "
                               "multilingual model."));
        }
        const SpeechDecodingOptions options = decodingOptions(spokenLanguage);
        // Captured by value: the worker's own shared_ptr keeps the pipeline alive while it
        // transcribes.
        auto work = runOnWorker([pipeline, audioPath, options] {
            return SpeechFileTranscriber::transcribe(*pipeline, audioPath, options);
        });
        results = co_await std::move(work);
    } catch (const TranslationError &error) {
        log.error(u"Whisper translate failed: %1", pub(error.payload()));
        // Rethrown unchanged, since errors such as the English-only refusal already have the type
        // callers expect.
        throw;
    } catch (const CorvaneError &error) {
        log.error(u"Whisper translate failed: %1", pub(error.message()));
        throw TranslationError::providerUnavailable(error.message());
    } catch (const std::exception &error) {
        const QString message = QString::fromUtf8(error.what());
        log.error(u"Whisper translate failed: %1", pub(message));
        throw TranslationError::providerUnavailable(message);
    }

    QList<TranslatedSegment> segments;
    // Order is kept across results and their segments; a recording without speech text gives an
    // empty list, not an error.
    for (const SpeechResult &result : results) {
        for (const SpeechSegment &segment : result.segments) {
            const QString text = segment.text.trimmed();
            if (!text.isEmpty())
                segments.append({double(segment.startSeconds), double(segment.endSeconds), text});
        }
    }
    co_return segments;
}

QCoro::Task<QString> WhisperTranslationProvider::translateAudioText(QString audioPath,
                                                                    std::optional<TranslationLanguage> spokenLanguage,
                                                                    TranslationLanguage targetLanguage)
{
    auto task = translateAudio(audioPath, spokenLanguage, targetLanguage);
    const QList<TranslatedSegment> segments = co_await std::move(task);
    QStringList texts;
    for (const TranslatedSegment &segment : segments)
        texts.append(segment.text);
    // "Hello" and "Bye" become two lines with no trailing line feed; no segments give an empty
    // string.
    co_return texts.join(QLatin1Char('\n'));
}

} // namespace Corvane
