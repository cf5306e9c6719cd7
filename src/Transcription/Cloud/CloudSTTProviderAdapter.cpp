/*
 * Fallback behaviour for adapters that override none of it: an answer body is decoded straight
 * into a completed transcript, building a poll request fails, and error text comes from the JSON
 * body or else the status code.
 */
#include "Transcription/Cloud/CloudSTTProviderAdapter.h"

#include "Transcription/Cloud/CloudSTTError.h"
#include "Transcription/Cloud/CloudSTTJson.h"

namespace Corvane {

CloudSTTPollOrCompleted CloudSTTProviderAdapter::decodePollOrCompleted(const QByteArray &body) const
{
    return CloudSTTPollOrCompleted::completed(decodeResponse(body));
}

QCoro::Task<HttpRequest> CloudSTTProviderAdapter::buildPollRequest(QString, QString) const
{
    throw CloudSTTError::responseDecoding(QStringLiteral("buildPollRequest called on non-polling adapter ")
                                          + providerID());
    // Unreachable, but it makes this function a coroutine, so the error above surfaces when the
    // task is awaited.
    co_return HttpRequest{};
}

QString CloudSTTProviderAdapter::decodeError(const QByteArray &body, int status) const
{
    const auto json = CloudSTTJson::parseObject(body);
    if (json) {
        if (auto message = CloudSTTJson::nonEmptyString(*json, {"error", "message"}))
            return *message;
    }
    return CloudSTTJson::httpStatusText(status);
}

} // namespace Corvane
