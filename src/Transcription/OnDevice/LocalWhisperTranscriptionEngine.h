#pragma once

#include "Platform/Cancellation.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Speech/SpeechDecodingOptions.h"
#include "Platform/Speech/SpeechPipeline.h"
#include "Transcription/OnDevice/PrewarmedKitHandle.h"
#include "Transcription/TranscriptionEngine.h"

#include <QObject>
#include <QUrl>

#include <map>
#include <memory>
#include <optional>

namespace Corvane {

// Transcribes one audio file on this machine with an installed speech model.
// The model is loaded on first use (or adopted from a prewarmed handle) and
// kept for the engine's lifetime. Lives on the thread that created it; audio
// decoding and recognition run on worker threads: long files are cut at
// pauses and their chunks decoded in parallel (SpeechFileTranscriber), one
// result per chunk, in time order.
class LocalWhisperTranscriptionEngine : public QObject, public TranscriptionEngine
{
    Q_OBJECT
public:
    LocalWhisperTranscriptionEngine(QUrl modelFolderURL, QString variantID,
                                    std::optional<PrewarmedKitHandle> prewarmedKit = std::nullopt,
                                    std::optional<SpeechPipelineConfig> configOverride = std::nullopt,
                                    QObject *parent = nullptr);
    // Cancels runs still in flight; their streams end without a terminal event.
    ~LocalWhisperTranscriptionEngine() override;

    // Custom vocabulary as decoder prompt text; none clears it. A run reads
    // the prefix when it starts.
    void setPromptPrefix(std::optional<QString> prefix) { m_promptPrefix = std::move(prefix); }
    const std::optional<QString> &promptPrefix() const { return m_promptPrefix; }

    TranscriptionEventStream transcribe(const QUrl &audioURL, const std::optional<QString> &language) override;

    // Loads the model now if it is not loaded. Throws SpeechError.
    QCoro::Task<void> prewarm();

    const QUrl &modelFolderURL() const { return m_modelFolderURL; }
    const QString &variantID() const { return m_variantID; }
    const SpeechPipelineConfig &config() const { return m_config; }
    std::shared_ptr<SpeechPipeline> pipeline() const { return m_pipeline; }

    // The pipeline configuration used when none is given.
    static SpeechPipelineConfig defaultConfig(const QUrl &modelFolderURL);
    // The decoding settings of a file run.
    static SpeechDecodingOptions decodingOptions(const std::optional<QString> &language, QList<int> promptTokens);
    // The prompt tokens for a vocabulary prefix: the prefix after one space,
    // tokenized, keeping only ordinary text tokens (ids below the first special one).
    static QList<int> promptTokens(const SpeechTokenizer &tokenizer, const QString &prefix);

private:
    QCoro::Task<void> runTranscription(QString audioPath, std::optional<QString> language, QString variantID,
                                       std::optional<QString> promptPrefix, TranscriptionEventStream stream,
                                       quint64 runId, CancellationToken token);
    QCoro::Task<std::shared_ptr<SpeechPipeline>> ensurePipeline();

    QUrl m_modelFolderURL;
    QString m_variantID;
    SpeechPipelineConfig m_config;
    std::shared_ptr<SpeechPipeline> m_pipeline;
    std::optional<QString> m_promptPrefix;

    quint64 m_nextRunId = 1;
    std::map<quint64, CancellationSource> m_runs;
    Logger m_log;
};

} // namespace Corvane
