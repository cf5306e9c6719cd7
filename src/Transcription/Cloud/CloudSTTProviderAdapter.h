#pragma once

#include "Transcription/Cloud/CloudSTTPollOrCompleted.h"
#include "Transcription/Cloud/CloudSTTPollPolicy.h"
#include "Platform/Http/HttpRequest.h"
#include "Transcription/TranscriptionResultDTO.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

namespace Corvane {

// Everything that differs between cloud speech services: endpoint, auth
// header, request body, answer and error formats, price. Adapters are
// immutable; the engine owns sending, status handling, polling and events.
// Operations that fail throw CloudSTTError.
class CloudSTTProviderAdapter
{
public:
    virtual ~CloudSTTProviderAdapter() = default;

    // Short lower-case service id, used in logs and failure texts.
    virtual QString providerID() const = 0;
    // "<provider>:<model>", reported as the result's model name.
    virtual QString modelID() const = 0;
    // US dollars per minute of audio, for cost estimates; absent when unset.
    virtual std::optional<double> pricePerMinuteUSD() const = 0;

    virtual bool requiresPolling() const { return false; }
    virtual std::optional<CloudSTTPollPolicy> pollPolicy() const { return std::nullopt; }
    // A job without an API key fails before anything is sent.
    virtual bool requiresCredential() const { return true; }

    // The submission of one audio file; `credential` may be empty.
    virtual QCoro::Task<HttpRequest> buildRequest(QUrl audioURL, QString credential,
                                                      std::optional<QString> language) const = 0;
    virtual TranscriptionResultDTO decodeResponse(const QByteArray &body) const = 0;
    // Default: the transcript of decodeResponse.
    virtual CloudSTTPollOrCompleted decodePollOrCompleted(const QByteArray &body) const;
    // Default: only polling adapters can build one.
    virtual QCoro::Task<HttpRequest> buildPollRequest(QString jobID, QString credential) const;
    // Text for a failed HTTP exchange. Default: a JSON object's
    // "error"."message" when it is a non-empty string, else "HTTP <status>".
    virtual QString decodeError(const QByteArray &body, int status) const;

protected:
    CloudSTTProviderAdapter() = default;
    CloudSTTProviderAdapter(const CloudSTTProviderAdapter &) = default;
    CloudSTTProviderAdapter &operator=(const CloudSTTProviderAdapter &) = default;
};

} // namespace Corvane
