/*
 * Turns a recording into an upload with a bearer key and the answer into a transcript, using
 * values fixed at construction. Shared format code does the multipart and JSON work; this class
 * supplies the endpoint, model parameter and key, and passes its model id on as the result's model
 * name.
 */
#include "Transcription/Cloud/OpenAIWhisperAdapter.h"

#include "Transcription/Cloud/OpenAIFormatSubmission.h"
#include "Transcription/Cloud/OpenAIWhisperVerboseResponse.h"

namespace Corvane {

QUrl OpenAIWhisperAdapter::defaultEndpointURL()
{
    return QUrl(QStringLiteral("https://api.openai.com/v1/audio/transcriptions"));
}

OpenAIWhisperAdapter::OpenAIWhisperAdapter()
    : OpenAIWhisperAdapter(QStringLiteral("openai"), QStringLiteral("openai:whisper-1"), 0.006, defaultEndpointURL(),
                           QStringLiteral("whisper-1"))
{
}

// The model id labels results, while the model parameter is what the service receives:
// "openai:whisper-1" against "whisper-1".
OpenAIWhisperAdapter::OpenAIWhisperAdapter(QString providerID, QString modelID, std::optional<double> pricePerMinuteUSD,
                                           QUrl endpointURL, QString modelParameter)
    : m_providerID(std::move(providerID))
    , m_modelID(std::move(modelID))
    , m_pricePerMinuteUSD(pricePerMinuteUSD)
    , m_endpointURL(std::move(endpointURL))
    , m_modelParameter(std::move(modelParameter))
{
}

QCoro::Task<HttpRequest> OpenAIWhisperAdapter::buildRequest(QUrl audioURL, QString credential,
                                                                std::optional<QString> language) const
{
    HttpRequest request = co_await makeOpenAIFormatSubmission(m_endpointURL, audioURL, m_modelParameter, language);
    // Set after the await, because the submission comes back without an authorization header.
    request.setHeader("Authorization", "Bearer " + credential.toUtf8());
    co_return request;
}

TranscriptionResultDTO OpenAIWhisperAdapter::decodeResponse(const QByteArray &body) const
{
    return decodeOpenAIVerboseResponse(body, m_modelID);
}

} // namespace Corvane
