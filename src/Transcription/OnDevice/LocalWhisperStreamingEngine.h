#pragma once

#include "Platform/Cancellation.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Speech/SpeechAudioSource.h"
#include "Platform/Speech/SpeechDecodingOptions.h"
#include "Platform/Speech/SpeechPipeline.h"
#include "Platform/Speech/SpeechStreamTranscriber.h"
#include "Transcription/OnDevice/PrewarmedKitHandle.h"
#include "Transcription/StreamingTranscriptionEngine.h"

#include <QObject>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <optional>

namespace Corvane {

// Live transcription on this machine: captures audio from the source given
// (the microphone, for the app), recognises it with an installed speech model
// and reports every newly confirmed segment once and the tentative tail
// whenever it changes. stop() completes the run with the confirmed segments
// followed by the tentative ones.
//
// The microphone is opened only once the model is loaded and the run is
// still wanted, and it is closed as soon as nobody listens: on stop(), on a
// new start, when the consumer stops reading and when the engine is released.
class LocalWhisperStreamingEngine : public QObject, public StreamingTranscriptionEngine
{
    Q_OBJECT
public:
    LocalWhisperStreamingEngine(QUrl modelFolderURL, QString variantID, std::shared_ptr<SpeechAudioSource> audioSource,
                                std::optional<PrewarmedKitHandle> prewarmedKit = std::nullopt,
                                std::optional<SpeechPipelineConfig> configOverride = std::nullopt,
                                QObject *parent = nullptr);
    ~LocalWhisperStreamingEngine() override;

    TranscriptionEventStream startStreaming(const std::optional<QString> &language) override;
    QCoro::Task<void> stop() override;

    // Applies one state report of the stream transcriber to run `runId`
    // (reports of a run that has ended are dropped): emits the confirmed
    // segments not emitted yet, the tentative list when it changed, and
    // progress 0.
    void handleStateUpdate(quint64 runId, const QList<SpeechSegment> &confirmed,
                           const QList<SpeechSegment> &unconfirmed);

    const QUrl &modelFolderURL() const { return m_modelFolderURL; }
    const QString &variantID() const { return m_variantID; }
    const SpeechPipelineConfig &config() const { return m_config; }
    std::shared_ptr<SpeechPipeline> pipeline() const { return m_pipeline; }
    // The run being loaded or captured (0 when idle).
    quint64 currentRunId() const;
    bool isCapturing() const { return bool(m_streamer); }
    const TranscriptionSegmentList &accumulated() const { return m_accumulated; }
    const QString &activeLanguage() const { return m_activeLanguage; }

    // The decoding settings of a live run.
    static SpeechDecodingOptions decodingOptions(const std::optional<QString> &language);
    // How the stream transcriber confirms and listens.
    static SpeechStreamSettings streamSettings();
    // How often a slow model load is reported in the log.
    static constexpr std::chrono::seconds heartbeatInterval{5};

private:
    struct RealtimeTask;

    QCoro::Task<void> runSession(std::optional<QString> language, std::shared_ptr<RealtimeTask> run);
    QCoro::Task<std::shared_ptr<SpeechPipeline>> ensureLoaded();
    // Ends the current run at once without a result: cancels it, closes the
    // capture and finishes its stream.
    void tearDownCurrentRun();
    void stopHeartbeat();

    QUrl m_modelFolderURL;
    QString m_variantID;
    SpeechPipelineConfig m_config;
    std::shared_ptr<SpeechPipeline> m_pipeline;
    std::optional<TranscriptionEventStream> m_continuation;
    std::shared_ptr<SpeechStreamTranscriber> m_streamer;
    qsizetype m_emittedSegmentCount = 0;
    TranscriptionSegmentList m_accumulated;
    TranscriptionSegmentList m_unconfirmedSnapshot;
    QString m_activeLanguage = QStringLiteral("en");
    std::shared_ptr<RealtimeTask> m_realtimeTask;
    std::unique_ptr<QTimer> m_heartbeatTask;
    int m_heartbeatSeconds = 0;
    std::shared_ptr<SpeechAudioSource> m_audioSource;

    quint64 m_nextRunId = 1;
    Logger m_log;
};

} // namespace Corvane
