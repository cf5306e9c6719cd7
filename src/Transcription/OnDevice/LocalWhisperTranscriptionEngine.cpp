/*
 * Transcribes whole audio files with a speech model and reports each run as a stream of events.
 * transcribe() files a cancellation source under a new run id and starts the coroutine
 * runTranscription(), which gets the model from ensurePipeline(), decodes on a worker and then
 * sends the segments and the final result. The loaded model stays in m_pipeline for later runs,
 * and prewarm() fills it ahead of time. A run may outlive the engine, so after a suspension the
 * engine's members are touched only behind a QPointer check.
 */
#include "Transcription/OnDevice/LocalWhisperTranscriptionEngine.h"

#include "Platform/LocalPath.h"
#include "Platform/Media/EarlyEndProbe.h"
#include "Platform/Media/MediaError.h"
#include "Platform/Speech/SpeechFileTranscriber.h"
#include "Platform/Speech/SpeechError.h"
#include "Platform/Worker.h"
#include "Transcription/TranscriptionTextSanitizer.h"

#include <QPointer>

#include <utility>

namespace Corvane {

// defaultConfig() reads the member because the parameter has been moved from by then, so
// m_modelFolderURL must be declared before m_config.
LocalWhisperTranscriptionEngine::LocalWhisperTranscriptionEngine(QUrl modelFolderURL, QString variantID,
                                                                 std::optional<PrewarmedKitHandle> prewarmedKit,
                                                                 std::optional<SpeechPipelineConfig> configOverride,
                                                                 QObject *parent)
    : QObject(parent)
    , m_modelFolderURL(std::move(modelFolderURL))
    , m_variantID(std::move(variantID))
    , m_config(configOverride.value_or(defaultConfig(m_modelFolderURL)))
    , m_log(Logger::make(QStringLiteral("LocalWhisperEngine")))
{
    // The coordinator hands out a handle only for this engine's folder.
    if (prewarmedKit)
        m_pipeline = prewarmedKit->kit;
}

LocalWhisperTranscriptionEngine::~LocalWhisperTranscriptionEngine()
{
    // Cancelling does not wait: each coroutine still resumes later, finds its QPointer null and
    // finishes its stream without touching m_runs.
    for (auto &[id, source] : m_runs)
        source.cancel();
}

SpeechPipelineConfig LocalWhisperTranscriptionEngine::defaultConfig(const QUrl &modelFolderURL)
{
    return SpeechPipelineConfig::forModelFolder(modelFolderURL.toLocalFile());
}

SpeechDecodingOptions LocalWhisperTranscriptionEngine::decodingOptions(const std::optional<QString> &language,
                                                                       QList<int> promptTokens)
{
    SpeechDecodingOptions options;
    // An absent language is passed on as absent; the "en" fallback is applied only when the result
    // is labelled.
    options.language = language;
    options.temperature = 0;
    // Whisper decodes again at a higher temperature when a pass looks poor. Starting at 0, five
    // steps of 0.2 reach 1.0 at the last attempt.
    options.temperatureIncrementOnFallback = 0.2;
    options.temperatureFallbackCount = 5;
    options.sampleLength = 224;
    options.topK = 5;
    options.usePrefillPrompt = true;
    options.withoutTimestamps = false;
    options.promptTokens = std::move(promptTokens);
    options.suppressBlank = false;
    options.compressionRatioThreshold = 2.4;
    options.logProbThreshold = -1.0;
    options.noSpeechThreshold = 0.6;
    return options;
}

// Turns the prefix into plain text tokens, in their original order. Ids from the first special
// token upwards are dropped, because they would act as control tokens inside the prompt: with
// firstSpecial at 100, the ids 7, 100, 42 become 7, 42.
QList<int> LocalWhisperTranscriptionEngine::promptTokens(const SpeechTokenizer &tokenizer, const QString &prefix)
{
    const int firstSpecial = tokenizer.firstSpecialTokenId();
    QList<int> kept;
    for (int id : tokenizer.tokenize(QLatin1Char(' ') + prefix))
        if (id < firstSpecial)
            kept.append(id);
    return kept;
}

TranscriptionEventStream LocalWhisperTranscriptionEngine::transcribe(const QUrl &audioURL,
                                                                     const std::optional<QString> &language)
{
    TranscriptionEventStream stream;
    const quint64 runId = m_nextRunId++;
    // operator[] creates the entry, which stays until the run ends. A QCoro task starts running at
    // once and erases its own entry, so this reference must not be used after runTranscription()
    // has been called.
    CancellationSource &source = m_runs[runId];

    // A consumer that stops listening cancels the run.
    CancellationSource cancelOnGone = source;
    // The callback owns its own source rather than a reference into m_runs, so it stays valid
    // after the run's entry or the engine is gone.
    stream.setOnReaderGone([cancelOnGone]() mutable { cancelOnGone.cancel(); });

    // The file byte for byte, also when its name is not UTF-8.
    runTranscription(audioURL.isLocalFile() ? LocalPath::fromUrl(audioURL) : audioURL.toString(), language, m_variantID,
                     m_promptPrefix, stream, runId, source.token());
    return stream;
}

QCoro::Task<std::shared_ptr<SpeechPipeline>> LocalWhisperTranscriptionEngine::ensurePipeline()
{
    if (m_pipeline)
        co_return std::as_const(m_pipeline); // a plain member would be moved out by co_return
    QPointer<LocalWhisperTranscriptionEngine> self(this);
    // Loads are shared per model file, so concurrent first runs load once.
    auto pipeline = co_await SpeechPipeline::load(m_config);
    // Of two overlapping first calls, the one that finishes first fills the cache. A load that
    // throws leaves m_pipeline empty, so the next call tries again.
    if (self && !m_pipeline)
        m_pipeline = pipeline;
    co_return pipeline;
}

QCoro::Task<void> LocalWhisperTranscriptionEngine::prewarm()
{
    co_await ensurePipeline();
}

// Parameters are taken by value because the coroutine outlives the caller's arguments. The variant
// and prompt prefix are those of the moment transcribe() was called.
QCoro::Task<void> LocalWhisperTranscriptionEngine::runTranscription(QString audioPath, std::optional<QString> language,
                                                                    QString variantID,
                                                                    std::optional<QString> promptPrefix,
                                                                    TranscriptionEventStream stream, quint64 runId,
                                                                    CancellationToken token)
{
    QPointer<LocalWhisperTranscriptionEngine> self(this);
    const Logger log = m_log;
    // Sent before the model is loaded, so a failed load shows up as started followed by failed.
    stream.send(TranscriptionEvent::started());

    try {
        auto pipeline = co_await ensurePipeline();
        token.throwIfCancelled();
        if (!self)
            throw CancelledError();

        QList<int> prompt;
        if (promptPrefix && !promptPrefix->isEmpty()) {
            if (const SpeechTokenizer *tokenizer = pipeline->tokenizer()) {
                prompt = promptTokens(*tokenizer, *promptPrefix);
                log.info(u"Decoder prompt prefix: %1 (%2 tokens)", sensitive(*promptPrefix), pub(prompt.size()));
            } else {
                log.error(u"Decoder prompt prefix requested but tokenizer unavailable; skipping.");
            }
        }

        const SpeechDecodingOptions options = decodingOptions(language, prompt);
        struct Transcribed
        {
            QList<SpeechResult> results;
            std::optional<EarlyEnd> earlyEnd;
        };
        // The captures are copies, and the shared pipeline keeps the model alive if the engine is
        // released during decoding. Progress events are sent from inside this worker job.
        auto work = runOnWorker([pipeline, audioPath, options, stream, token] {
            const auto isCancelled = [&token] { return token.isCancelled(); };
            // Progress is reported as 0 on every callback: the library's
            // percentage does not track the real work of a file.
            Transcribed out;
            out.results = SpeechFileTranscriber::transcribe(
                *pipeline, audioPath, options, [&stream](int) { stream.send(TranscriptionEvent::progress(0)); },
                isCancelled);
            // A file cut short decodes its first part: the result says so.
            try {
                out.earlyEnd = EarlyEndProbe::find(audioPath, isCancelled);
            } catch (const MediaError &) {
                // It decoded, so it opens; a file replaced meanwhile is not ours to judge.
            }
            return out;
        });
        const Transcribed transcribed = co_await std::move(work);
        const QList<SpeechResult> &results = transcribed.results;
        // A run cancelled while the worker was busy stops here, before any segment is sent.
        token.throwIfCancelled();

        TranscriptionResultDTO result;
        result.modelName = variantID;
        // The last result decides the language. Without results the requested one is used, so "de"
        // stays "de" and no request gives "en".
        result.language = !results.isEmpty() ? results.back().language : language.value_or(QStringLiteral("en"));
        for (const SpeechResult &r : results) {
            for (const SpeechSegment &s : r.segments) {
                TranscriptionSegmentDTO segment{double(s.startSeconds), double(s.endSeconds),
                                                TranscriptionTextSanitizer::strip(s.text)};
                result.segments.append(segment);
                // Segments go out only after the whole file is decoded, and the completed event
                // repeats the same list.
                stream.send(TranscriptionEvent::segmentEmitted(segment));
            }
        }
        if (transcribed.earlyEnd) {
            result.warning = transcribed.earlyEnd->describe();
            log.notice(u"transcribed the first part of a file that ends early: %1", pub(*result.warning));
        }
        // The result is moved away here, so the warning has to be set and logged before.
        stream.send(TranscriptionEvent::completed(std::move(result)));
    } catch (const CancelledError &) {
        // Cancellation sends neither completed nor failed; the consumer just sees the stream
        // finish.
        log.info(u"transcribe cancelled");
    } catch (const SpeechError &error) {
        // The token is checked too, so an error that surfaces after cancellation is not reported
        // as a failure.
        if (error.isCancellation() || token.isCancelled()) {
            log.info(u"transcribe cancelled");
        } else {
            log.error(u"transcribe failed: %1", pub(error.message()));
            stream.send(TranscriptionEvent::failed(error.message()));
        }
    } catch (const std::exception &error) {
        // Anything else (out of memory in the library, say) still ends the run
        // with a message instead of leaving the caller waiting.
        const QString message = QStringLiteral("Transcription failed: %1").arg(QString::fromUtf8(error.what()));
        log.error(u"transcribe failed: %1", pub(message));
        stream.send(TranscriptionEvent::failed(message));
    }
    // Reached after success, failure and cancellation alike, so a reader is not left waiting.
    stream.finish();
    if (self)
        m_runs.erase(runId);
}

} // namespace Corvane

#include "moc_LocalWhisperTranscriptionEngine.cpp"
