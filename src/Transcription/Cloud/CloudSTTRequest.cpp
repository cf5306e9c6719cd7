/*
 * Keeps headers as a plain list that is searched linearly with case ignored, as HTTP names
 * require, and converts the request into Qt's type for sending.
 */
#include "Transcription/Cloud/CloudSTTRequest.h"

namespace Corvane {

void CloudSTTRequest::setHeader(const QByteArray &name, const QByteArray &value)
{
    for (auto &entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
            // Only the value changes: the entry keeps its place and the spelling of its first set,
            // so "content-type" after "Content-Type" still leaves one entry.
            entry.second = value;
            return;
        }
    }
    headers.append({name, value});
}

QByteArray CloudSTTRequest::header(const QByteArray &name) const
{
    for (const auto &entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return entry.second;
    }
    return {};
}

bool CloudSTTRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Method and body have no place in QNetworkRequest, so whoever sends the result must pass both
// separately.
QNetworkRequest CloudSTTRequest::toNetworkRequest() const
{
    QNetworkRequest request(url);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    // Like the platform's default: a redirect is the answer, not followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    if (timeout.count() > 0)
        request.setTransferTimeout(static_cast<int>(timeout.count()));
    return request;
}

} // namespace Corvane
