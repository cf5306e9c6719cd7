#pragma once

// Why a provider's connection check failed: no HTTP answer came
// (unreachable, with a short reason), the server answered outside 200-299
// other than 401/403 (httpStatus), the request could not be formed or the
// answer could not be read (malformedResponse, with a reason), or the key is
// missing or was refused (keyInvalid). Compared by case and payload.

#include "Platform/ComponentError.h"

#include <QString>

namespace Corvane {

enum class ConnectFailureCase { unreachable, httpStatus, malformedResponse, keyInvalid };

class ConnectFailure : public ComponentError<ConnectFailureCase>
{
public:
    using Case = ConnectFailureCase;

    static ConnectFailure unreachable(const QString &reason)
    {
        return ConnectFailure(Case::unreachable, reason, 0, QStringLiteral("unreachable: ") + reason,
                              ErrorDomain::network, ErrorKind::networkServerError);
    }
    static ConnectFailure httpStatus(int status)
    {
        return ConnectFailure(Case::httpStatus, {}, status, QStringLiteral("HTTP %1").arg(status),
                              ErrorDomain::integration, ErrorKind::integrationUnexpectedResponse);
    }
    static ConnectFailure malformedResponse(const QString &reason)
    {
        return ConnectFailure(Case::malformedResponse, reason, 0, QStringLiteral("malformed response: ") + reason,
                              ErrorDomain::integration, ErrorKind::integrationUnexpectedResponse);
    }
    static ConnectFailure keyInvalid()
    {
        return ConnectFailure(Case::keyInvalid, {}, 0, QStringLiteral("key invalid"), ErrorDomain::integration,
                              ErrorKind::integrationAuthFailed);
    }

    // The reason of unreachable and malformedResponse.
    const QString &reason() const { return m_reason; }
    // The status of httpStatus.
    int status() const { return m_status; }

    bool operator==(const ConnectFailure &other) const
    {
        return code() == other.code() && m_reason == other.m_reason && m_status == other.m_status;
    }

private:
    ConnectFailure(Case code, QString reason, int status, const QString &message, ErrorDomain domain, ErrorKind kind)
        : ComponentError(code, message, domain, kind)
        , m_reason(std::move(reason))
        , m_status(status)
    {
    }
    QString m_reason;
    int m_status = 0;
};

} // namespace Corvane
