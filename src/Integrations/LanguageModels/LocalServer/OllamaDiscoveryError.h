#pragma once

// Why the model list of a local Ollama server could not be read: no answer
// came (unreachable, with a short reason), the server answered with a status
// outside 200-299 (httpStatus), or the answer is no model list
// (malformedResponse, with a reason). Compared by case and payload.

#include "Platform/ComponentError.h"

#include <QString>

#include <variant>

namespace Corvane {

struct OllamaDiscoveryUnreachable
{
    QString reason;
    bool operator==(const OllamaDiscoveryUnreachable &) const = default;
};
struct OllamaDiscoveryHttpStatus
{
    int status = 0;
    bool operator==(const OllamaDiscoveryHttpStatus &) const = default;
};
struct OllamaDiscoveryMalformedResponse
{
    QString reason;
    bool operator==(const OllamaDiscoveryMalformedResponse &) const = default;
};

using OllamaDiscoveryErrorCode =
    std::variant<OllamaDiscoveryUnreachable, OllamaDiscoveryHttpStatus, OllamaDiscoveryMalformedResponse>;

class OllamaDiscoveryError : public ComponentError<OllamaDiscoveryErrorCode>
{
public:
    static OllamaDiscoveryError unreachable(const QString &reason)
    {
        return OllamaDiscoveryError(OllamaDiscoveryUnreachable{reason}, QStringLiteral("unreachable: ") + reason,
                                    ErrorKind::networkNoConnection);
    }
    static OllamaDiscoveryError httpStatus(int status)
    {
        return OllamaDiscoveryError(OllamaDiscoveryHttpStatus{status}, QStringLiteral("HTTP %1").arg(status),
                                    ErrorKind::networkServerError);
    }
    static OllamaDiscoveryError malformedResponse(const QString &reason)
    {
        return OllamaDiscoveryError(OllamaDiscoveryMalformedResponse{reason},
                                    QStringLiteral("malformed response: ") + reason, ErrorKind::networkServerError);
    }

    bool operator==(const OllamaDiscoveryError &other) const { return code() == other.code(); }

private:
    OllamaDiscoveryError(OllamaDiscoveryErrorCode code, const QString &message, ErrorKind kind)
        : ComponentError(std::move(code), message, ErrorDomain::network, kind)
    {
    }
};

} // namespace Corvane
