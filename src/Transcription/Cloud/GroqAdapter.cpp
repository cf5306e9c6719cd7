/*
 * Forwards requests and answers to an inner OpenAI-format adapter, which the constructor sets up
 * with fixed ids and a fixed price. The caller can choose just the endpoint and the model
 * parameter.
 */
#include "Transcription/Cloud/GroqAdapter.h"

namespace Corvane {

QUrl GroqAdapter::defaultEndpointURL()
{
    return QUrl(QStringLiteral("https://api.groq.com/openai/v1/audio/transcriptions"));
}

GroqAdapter::GroqAdapter(QUrl endpointURL, QString modelParameter)
    : m_inner(QStringLiteral("groq"), QStringLiteral("groq:whisper-large-v3"), 0.0001, std::move(endpointURL),
              std::move(modelParameter))
{
}

QCoro::Task<HttpRequest> GroqAdapter::buildRequest(QUrl audioURL, QString credential,
                                                       std::optional<QString> language) const
{
    // The parameters are this coroutine's own copies, so they can be moved on into the inner call.
    co_return co_await m_inner.buildRequest(std::move(audioURL), std::move(credential), std::move(language));
}

TranscriptionResultDTO GroqAdapter::decodeResponse(const QByteArray &body) const
{
    return m_inner.decodeResponse(body);
}

CloudSTTPollOrCompleted GroqAdapter::decodePollOrCompleted(const QByteArray &body) const
{
    return m_inner.decodePollOrCompleted(body);
}

QString GroqAdapter::decodeError(const QByteArray &body, int status) const
{
    return m_inner.decodeError(body, status);
}

} // namespace Corvane
