#include "Transcription/OnDevice/LocalWhisperStreamingEngine.h"

#include "Platform/AsyncChannel.h"
#include "Platform/Speech/SpeechError.h"
#include "Transcription/OnDevice/LocalWhisperTranscriptionEngine.h"
#include "Transcription/TranscriptionTextSanitizer.h"

#include <QDateTime>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <utility>

namespace Corvane {

namespace {

TranscriptionSegmentList toSegments(const QList<SpeechSegment> &segments)
{
    TranscriptionSegmentList out;
    out.reserve(segments.size());
    for (const SpeechSegment &s : segments)
        out.append({double(s.startSeconds), double(s.endSeconds), TranscriptionTextSanitizer::strip(s.text)});
    return out;
}

QString languageText(const std::optional<QString> &language)
{
    return language.value_or(QStringLiteral("nil"));
}

} // namespace

// The task of one run: loading, then capturing until stop or cancellation.
struct LocalWhisperStreamingEngine::RealtimeTask
{
    quint64 id = 0;
    TranscriptionEventStream continuation;
    CancellationSource cancellation;
    AsyncChannel<int> ended; // finished when the session has returned
};

LocalWhisperStreamingEngine::LocalWhisperStreamingEngine(QUrl modelFolderURL, QString variantID,
                                                         std::shared_ptr<SpeechAudioSource> audioSource,
                                                         std::optional<PrewarmedKitHandle> prewarmedKit,
                                                         std::optional<SpeechPipelineConfig> configOverride,
                                                         QObject *parent)
    : QObject(parent)
    , m_modelFolderURL(std::move(modelFolderURL))
    , m_variantID(std::move(variantID))
    , m_config(configOverride.value_or(LocalWhisperTranscriptionEngine::defaultConfig(m_modelFolderURL)))
    , m_audioSource(std::move(audioSource))
    , m_log(Logger::make(QStringLiteral("LocalWhisperStreamingEngine")))
{
    if (prewarmedKit)
        m_pipeline = prewarmedKit->kit;
}

LocalWhisperStreamingEngine::~LocalWhisperStreamingEngine()
{
    // A released engine never leaves the microphone open.
    tearDownCurrentRun();
    stopHeartbeat();
}

SpeechDecodingOptions LocalWhisperStreamingEngine::decodingOptions(const std::optional<QString> &language)
{
    return LocalWhisperTranscriptionEngine::decodingOptions(language, {});
}

SpeechStreamSettings LocalWhisperStreamingEngine::streamSettings()
{
    SpeechStreamSettings settings;
    settings.requiredSegmentsForConfirmation = 2;
    settings.silenceThreshold = 0.3;
    settings.compressionCheckWindow = 60;
    settings.useVoiceActivityDetection = true;
    // A phrase is final once the speaker pauses for 0.6 s (a breath inside a
    // sentence is shorter), and it is confirmed as soon as the pause is that
    // long. In speech without such pauses the count rule confirms all but
    // the newest two segments at any window length: the model writes a
    // segment per sentence or clause, so what it confirms is a whole phrase
    // (on espeak-ng sentences 0.3 s apart with tiny.en, waiting for 8 s of
    // window first made lines come 3.0 s after their phrase on average
    // instead of 2.2 s, at the same word error rate).
    settings.endpointPauseSeconds = 0.6;
    settings.countRuleMinWindowSeconds = 0.0;
    // A pass re-decodes a few seconds of audio every second and must keep
    // up with real time on a busy machine too; the library's worker threads
    // spin at every step, so more threads than cores to spare make each pass
    // far slower instead of faster. A pass takes at most half the cores: on
    // two cores, two threads spinning for each other beside the window's
    // drawing made passes take longer than the audio they covered.
    settings.decodeThreads = std::clamp(QThread::idealThreadCount() / 2, 1, 2);
    return settings;
}

quint64 LocalWhisperStreamingEngine::currentRunId() const
{
    return m_realtimeTask ? m_realtimeTask->id : 0;
}

void LocalWhisperStreamingEngine::tearDownCurrentRun()
{
    if (m_realtimeTask)
        m_realtimeTask->cancellation.cancel();
    // The capture closes now, not when the run's task next wakes.
    if (m_streamer)
        m_streamer->abort();
    m_streamer.reset();
    m_realtimeTask.reset();
    if (m_continuation)
        m_continuation->finish();
    m_continuation.reset();
}

TranscriptionEventStream LocalWhisperStreamingEngine::startStreaming(const std::optional<QString> &language)
{
    m_log.info(u"[DIAG-stream] startStreaming(language:%1) variant=%2 modelFolder=%3", pub(languageText(language)),
               pub(m_variantID), priv(m_modelFolderURL.toLocalFile()));
    if (m_streamer) {
        m_log.error(u"startStreaming called while a session was active — tearing down the previous one.");
        tearDownCurrentRun();
    } else if (m_realtimeTask) {
        // Still loading: left alone it would open a second capture when its
        // load ends. It ends now, like a run stopped while loading.
        m_log.error(u"startStreaming called while a session was loading — cancelling the loading run.");
        tearDownCurrentRun();
    }

    TranscriptionEventStream stream;
    m_activeLanguage = language.value_or(QStringLiteral("en"));
    m_accumulated.clear();
    m_emittedSegmentCount = 0;
    m_unconfirmedSnapshot.clear();
    m_continuation = stream;

    auto run = std::make_shared<RealtimeTask>();
    run->id = m_nextRunId++;
    run->continuation = stream;
    m_realtimeTask = run;

    // A consumer that stops reading ends the run: nobody would hear the
    // microphone that stays open otherwise.
    QPointer<LocalWhisperStreamingEngine> self(this);
    const quint64 runId = run->id;
    stream.setOnReaderGone([self, runId] {
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, runId] {
                if (!self || self->currentRunId() != runId)
                    return;
                self->m_log.info(u"[DIAG-stream] consumer stopped listening — ending the run and closing the capture");
                self->tearDownCurrentRun();
            },
            Qt::QueuedConnection);
    });

    runSession(language, run);
    return stream;
}

QCoro::Task<void> LocalWhisperStreamingEngine::runSession(std::optional<QString> language,
                                                          std::shared_ptr<RealtimeTask> run)
{
    QPointer<LocalWhisperStreamingEngine> self(this);
    const Logger log = m_log;
    const TranscriptionEventStream continuation = run->continuation;
    const CancellationToken token = run->cancellation.token();

    log.info(u"[DIAG-stream] runSession entered language=%1", pub(languageText(language)));
    log.info(u"[DIAG-stream] calling ensureLoaded() (this may take 10–30s on first load); .started will yield after "
             u"this returns");

    std::shared_ptr<SpeechPipeline> pipeline;
    std::optional<SpeechError> loadError;
    try {
        pipeline = co_await ensureLoaded();
    } catch (const SpeechError &error) {
        loadError = error;
    }
    if (!self || token.isCancelled() || (loadError && loadError->isCancellation())) {
        log.info(u"[DIAG-stream] runSession — cancelled during ensureLoaded; exiting without terminal event (QTX-805)");
        continuation.finish();
        run->ended.finish();
        co_return;
    }
    if (loadError) {
        log.error(u"[DIAG-stream] speech pipeline load FAILED: %1 (%2)", pub(loadError->message()),
                  pub(QString::fromUtf8(loadError->what())));
        continuation.send(TranscriptionEvent::failed(loadError->message()));
        continuation.finish();
        run->ended.finish();
        co_return;
    }
    log.info(u"[DIAG-stream] ensureLoaded OK; modelState=%1", pub(pipeline->modelState()));

    if (token.isCancelled()) {
        log.info(u"[DIAG-stream] runSession — cancelled after ensureLoaded; skipping stream transcriber construction "
                 u"(QTX-805)");
        continuation.finish();
        run->ended.finish();
        co_return;
    }
    if (!pipeline->tokenizer()) {
        log.error(u"[DIAG-stream] tokenizer NIL after load — refusing to start");
        continuation.send(TranscriptionEvent::failed(QStringLiteral("tokenizer unavailable")));
        continuation.finish();
        run->ended.finish();
        co_return;
    }

    log.info(u"[DIAG-stream] tokenizer OK; constructing stream transcriber (VAD on)");
    std::shared_ptr<SpeechAudioSource> source = m_audioSource;
    const quint64 runId = run->id;
    auto streamer = std::make_shared<SpeechStreamTranscriber>(
        pipeline, source, decodingOptions(language), streamSettings(),
        [self, runId, log](const SpeechStreamState &, const SpeechStreamState &state) {
            log.info(u"[DIAG-stream] state change confirmedCount=%1 unconfirmedCount=%2", pub(state.confirmed.size()),
                     pub(state.unconfirmed.size()));
            if (!self)
                return; // a report after the engine was released is dropped
            QMetaObject::invokeMethod(
                self.data(),
                [self, runId, state] {
                    if (self)
                        self->handleStateUpdate(runId, state.confirmed, state.unconfirmed);
                },
                Qt::QueuedConnection);
        });

    if (token.isCancelled()) {
        log.info(u"[DIAG-stream] runSession — cancelled before publishing streamer; dropping stream transcriber, no "
                 u"mic acquired (QTX-805)");
        continuation.finish();
        run->ended.finish();
        co_return;
    }

    m_streamer = streamer;
    log.info(u"[DIAG-stream] yielding .started — engine is loaded and ready to stream");
    continuation.send(TranscriptionEvent::started());

    log.info(u"[DIAG-stream] starting stream transcription — this acquires mic via the pipeline's audio processor");
    try {
        auto transcription = streamer->start(token);
        co_await std::move(transcription);
        log.info(u"[DIAG-stream] stream transcription returned (clean exit via stop())");
    } catch (const SpeechError &error) {
        if (error.isCancellation()) {
            log.info(u"[DIAG-stream] streaming cancelled");
        } else {
            log.error(u"[DIAG-stream] stream transcriber FAILED: %1 (%2)", pub(error.message()),
                      pub(QString::fromUtf8(error.what())));
            continuation.send(TranscriptionEvent::failed(error.message()));
            continuation.finish();
        }
    }
    run->ended.finish();
}

void LocalWhisperStreamingEngine::handleStateUpdate(quint64 runId, const QList<SpeechSegment> &confirmed,
                                                    const QList<SpeechSegment> &unconfirmed)
{
    // A report of a run that stop() or a new start already ended would mix
    // into the next run's lists.
    if (!m_realtimeTask || m_realtimeTask->id != runId || !m_continuation)
        return;
    const TranscriptionEventStream &continuation = *m_continuation;

    m_log.info(u"[DIAG-stream] handleStateUpdate confirmed.count=%1 emitted=%2 unconfirmed.count=%3",
               pub(confirmed.size()), pub(m_emittedSegmentCount), pub(unconfirmed.size()));
    if (m_emittedSegmentCount < confirmed.size()) {
        m_log.info(u"[DIAG-stream] emitting %1 new confirmed segment(s)",
                   pub(confirmed.size() - m_emittedSegmentCount));
        for (const TranscriptionSegmentDTO &segment : toSegments(confirmed.mid(m_emittedSegmentCount))) {
            m_accumulated.append(segment);
            continuation.send(TranscriptionEvent::segmentEmitted(segment));
        }
        m_emittedSegmentCount = confirmed.size();
    }

    const TranscriptionSegmentList tentative = toSegments(unconfirmed);
    if (tentative != m_unconfirmedSnapshot) {
        m_unconfirmedSnapshot = tentative;
        continuation.send(TranscriptionEvent::unconfirmedSegmentsUpdated(tentative));
    }
    continuation.send(TranscriptionEvent::progress(0));
}

QCoro::Task<std::shared_ptr<SpeechPipeline>> LocalWhisperStreamingEngine::ensureLoaded()
{
    if (m_pipeline) {
        m_log.info(u"[DIAG-stream] ensureLoaded: reusing cached speech pipeline");
        co_return std::as_const(m_pipeline); // a plain member would be moved out by co_return
    }
    m_log.info(u"[DIAG-stream] ensureLoaded: constructing speech pipeline modelFolder=%1 — first load can take 10–30s",
               pub(m_config.modelFolder.isEmpty() ? QStringLiteral("nil") : m_config.modelFolder));
    const qint64 startedAt = QDateTime::currentMSecsSinceEpoch();

    stopHeartbeat();
    m_heartbeatTask = std::make_unique<QTimer>();
    m_heartbeatTask->setTimerType(Qt::PreciseTimer);
    m_heartbeatSeconds = 0;
    connect(m_heartbeatTask.get(), &QTimer::timeout, this, [this] {
        m_heartbeatSeconds += int(heartbeatInterval.count());
        m_log.info(u"[DIAG-stream] ensureLoaded heartbeat — still constructing speech pipeline after %1s",
                   pub(m_heartbeatSeconds));
    });
    m_heartbeatTask->start(heartbeatInterval);

    QPointer<LocalWhisperStreamingEngine> self(this);
    std::shared_ptr<SpeechPipeline> pipeline;
    try {
        pipeline = co_await SpeechPipeline::load(m_config);
    } catch (...) {
        if (self)
            stopHeartbeat();
        throw;
    }
    if (!self)
        throw SpeechError(SpeechError::Code::Cancelled, QStringLiteral("The engine was released while loading."));
    const double elapsed = double(QDateTime::currentMSecsSinceEpoch() - startedAt) / 1000.0;
    m_log.info(u"[DIAG-stream] ensureLoaded: speech pipeline constructed in %1s; modelState=%2",
               pub(QString::number(elapsed, 'f', 6)), pub(pipeline->modelState()));
    m_pipeline = pipeline;
    stopHeartbeat();
    co_return pipeline;
}

void LocalWhisperStreamingEngine::stopHeartbeat()
{
    if (m_heartbeatTask)
        m_heartbeatTask->stop();
    m_heartbeatTask.reset();
}

QCoro::Task<void> LocalWhisperStreamingEngine::stop()
{
    m_log.info(u"[DIAG-stream] engine.stop() called — streamer.exists=%1 continuation.exists=%2 realtimeTask.exists=%3",
               pub(bool(m_streamer)), pub(m_continuation.has_value()), pub(bool(m_realtimeTask)));

    auto streamer = std::exchange(m_streamer, nullptr);
    auto run = std::exchange(m_realtimeTask, nullptr);
    auto continuation = std::exchange(m_continuation, std::nullopt);
    auto heartbeat = std::exchange(m_heartbeatTask, nullptr);
    auto accumulated = std::exchange(m_accumulated, {});
    auto unconfirmed = std::exchange(m_unconfirmedSnapshot, {});
    const QString language = m_activeLanguage;
    const QString variant = m_variantID;
    const Logger log = m_log;

    if (run)
        run->cancellation.cancel();
    if (heartbeat)
        heartbeat->stop();
    heartbeat.reset();

    if (streamer) {
        log.info(u"[DIAG-stream] engine.stop() — calling stop on the stream transcriber");
        auto stopping = streamer->stop();
        co_await std::move(stopping);
    } else {
        log.info(u"[DIAG-stream] engine.stop() — streamer nil (mid-load); cancelled realtimeTask before mic "
                 u"acquisition (QTX-805)");
    }
    if (run) {
        auto ended = run->ended.receive();
        co_await std::move(ended);
    }
    if (streamer) {
        TranscriptionSegmentList segments = accumulated;
        if (!unconfirmed.isEmpty()) {
            log.info(u"[DIAG-stream] engine.stop() — flushing %1 unconfirmed segment(s) into terminal .completed "
                     u"payload (QTX-800)",
                     pub(unconfirmed.size()));
            segments += unconfirmed;
        }
        if (continuation)
            continuation->send(TranscriptionEvent::completed({language, variant, segments}));
    }
    if (continuation)
        continuation->finish();
}

} // namespace Corvane

#include "moc_LocalWhisperStreamingEngine.cpp"
