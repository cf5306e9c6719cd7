#pragma once

// Translates a recording's speech into English with the on-device speech
// model's translate task. It cannot translate text: translate() refuses
// ("en" → providerUnavailable naming the audio operation; any other target →
// unsupportedLanguage), and English is its only target.
//
// The spoken language is the one the caller knows (the transcript's) when
// the speech library knows it, else it is detected per window; it is never
// assumed to be English. Special tokens never reach the text. An
// English-only model cannot translate and is refused with a reason.
//
// The model is loaded on first use and kept. Loads are shared per model file
// with the transcription engines, so concurrent first calls load once; a
// failed load is tried again by the next call. Engine failures become
// providerUnavailable with the engine's own description, logged each time.

#include "Translation/TranslationProvider.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Speech/SpeechDecodingOptions.h"
#include "Platform/Speech/SpeechPipelineConfig.h"

#include <memory>
#include <optional>

namespace Corvane {

class SpeechPipeline;

class WhisperTranslationProvider final : public TranslationProvider
{
public:
    static inline const QString kModelStamp = QStringLiteral("whisper:translate-en");

    WhisperTranslationProvider(QString modelFolder, QString modelStamp = kModelStamp,
                               std::optional<SpeechPipelineConfig> config = std::nullopt);
    ~WhisperTranslationProvider() override;

    TranslationProviderKind kind() const override { return TranslationProviderKind::whisperLocal; }
    QList<TranslationLanguage> supportedTargetLanguages() const override;

    QCoro::Task<QString> translate(QString text, std::optional<TranslationLanguage> sourceLanguage,
                                   TranslationLanguage targetLanguage) override;

    bool translatesAudio() const override { return true; }
    // The translated segments of the recording, times from the recording's
    // start, texts trimmed, blank ones dropped.
    QCoro::Task<QList<TranslatedSegment>> translateAudio(QString audioPath,
                                                         std::optional<TranslationLanguage> spokenLanguage,
                                                         TranslationLanguage targetLanguage) override;
    // The translation as one text: the segment texts joined by line feeds.
    QCoro::Task<QString> translateAudioText(QString audioPath, std::optional<TranslationLanguage> spokenLanguage,
                                            TranslationLanguage targetLanguage);

    const QString &modelStamp() const { return m_modelStamp; }
    const SpeechPipelineConfig &config() const { return m_config; }

    // The decoding settings of the translate task.
    static SpeechDecodingOptions decodingOptions(const std::optional<TranslationLanguage> &spokenLanguage);

private:
    QCoro::Task<std::shared_ptr<SpeechPipeline>> ensurePipeline();

    SpeechPipelineConfig m_config;
    QString m_modelStamp;
    std::shared_ptr<SpeechPipeline> m_pipeline;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    Logger m_log;
};

} // namespace Corvane
