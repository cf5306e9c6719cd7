/*
 * Wraps an OpenAI-format adapter by composition: ids, price, request building and decoding are all
 * answered by the one held object, so no value is stored twice.
 */
#pragma once

#include "Transcription/Cloud/OpenAIWhisperAdapter.h"

namespace Corvane {

// Groq's OpenAI-compatible endpoint: everything is the OpenAI format, with
// Groq's ids, price, endpoint and model.
class GroqAdapter : public CloudSTTProviderAdapter
{
public:
    static QUrl defaultEndpointURL();

    explicit GroqAdapter(QUrl endpointURL = defaultEndpointURL(),
                         QString modelParameter = QStringLiteral("whisper-large-v3"));

    QString providerID() const override { return m_inner.providerID(); }
    // The inner adapter also writes this id into the model name of the results it decodes.
    QString modelID() const override { return m_inner.modelID(); }
    std::optional<double> pricePerMinuteUSD() const override { return m_inner.pricePerMinuteUSD(); }
    const OpenAIWhisperAdapter &inner() const { return m_inner; }

    QCoro::Task<HttpRequest> buildRequest(QUrl audioURL, QString credential,
                                              std::optional<QString> language) const override;
    TranscriptionResultDTO decodeResponse(const QByteArray &body) const override;
    // The inner class declares no override of this one, so its inherited version runs, on the
    // inner object.
    CloudSTTPollOrCompleted decodePollOrCompleted(const QByteArray &body) const override;
    QString decodeError(const QByteArray &body, int status) const override;

private:
    OpenAIWhisperAdapter m_inner;
};

} // namespace Corvane
