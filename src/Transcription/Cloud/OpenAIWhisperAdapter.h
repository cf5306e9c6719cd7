#pragma once

#include "Transcription/Cloud/CloudSTTProviderAdapter.h"

namespace Corvane {

// OpenAI's transcription endpoint (and any service speaking its format):
// multipart upload with "Authorization: Bearer <key>", "verbose_json" answer.
class OpenAIWhisperAdapter : public CloudSTTProviderAdapter
{
public:
    static QUrl defaultEndpointURL();

    // The OpenAI service: "openai", "openai:whisper-1", 0.006 USD/min, "whisper-1".
    OpenAIWhisperAdapter();
    OpenAIWhisperAdapter(QString providerID, QString modelID, std::optional<double> pricePerMinuteUSD, QUrl endpointURL,
                         QString modelParameter);

    QString providerID() const override { return m_providerID; }
    QString modelID() const override { return m_modelID; }
    std::optional<double> pricePerMinuteUSD() const override { return m_pricePerMinuteUSD; }
    const QUrl &endpointURL() const { return m_endpointURL; }
    const QString &modelParameter() const { return m_modelParameter; }

    QCoro::Task<HttpRequest> buildRequest(QUrl audioURL, QString credential,
                                              std::optional<QString> language) const override;
    TranscriptionResultDTO decodeResponse(const QByteArray &body) const override;

private:
    QString m_providerID;
    QString m_modelID;
    std::optional<double> m_pricePerMinuteUSD;
    QUrl m_endpointURL;
    QString m_modelParameter;
};

} // namespace Corvane
