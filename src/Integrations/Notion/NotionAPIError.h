#pragma once

// Why a Notion request failed. Carries no user-facing text: callers map the
// code to their own message, analytics kind and retry advice.

#include "Platform/ComponentError.h"

#include <QString>

namespace Corvane {

enum class NotionAPIErrorCode {
    rateLimited,    // still 429 after the retries, or the service asked for too long a wait; retryAfterSeconds
    serverError,    // HTTP 500-599; status
    networkFailure, // no HTTP answer; text is the transport's description
    decodingFailed, // a 2xx answer that is not the expected record; text is the decoder's description
    httpStatus,     // any other status outside 2xx; status and the body as text
    unauthorized,   // HTTP 401
    notFound,       // HTTP 404
    listTooLarge,   // a listing went past what one listing may hold; text names the limit
};

class NotionAPIError : public ComponentError<NotionAPIErrorCode>
{
public:
    using Code = NotionAPIErrorCode;

    static NotionAPIError rateLimited(qint64 retryAfterSeconds);
    static NotionAPIError serverError(int status);
    static NotionAPIError networkFailure(const QString &description);
    static NotionAPIError decodingFailed(const QString &description);
    static NotionAPIError httpStatus(int status, const QString &body);
    static NotionAPIError unauthorized();
    static NotionAPIError notFound();
    static NotionAPIError listTooLarge(const QString &limit);

    qint64 retryAfterSeconds() const { return m_retryAfterSeconds; }
    // The HTTP status the error came with, 0 when there was none.
    int status() const { return m_status; }
    // The description (networkFailure, decodingFailed), body (httpStatus) or
    // limit (listTooLarge).
    const QString &text() const { return m_text; }
    // What the service said about a refused request: the "message" of its
    // error answer (one line, cut to a few hundred characters), empty when
    // the answer had none. Text from outside: show it as plain text only.
    const QString &serviceMessage() const { return m_serviceMessage; }
    // The same error with the service's message taken from an error answer's
    // body; unchanged when the body is not a Notion error object.
    NotionAPIError withServiceMessage(const QByteArray &errorBody) const;

    // Equality leaves the service's message out: it is detail for people.

    bool operator==(const NotionAPIError &other) const
    {
        return code() == other.code() && m_retryAfterSeconds == other.m_retryAfterSeconds && m_status == other.m_status
            && m_text == other.m_text;
    }

private:
    NotionAPIError(Code code, QString message, ErrorKind kind);

    qint64 m_retryAfterSeconds = 0;
    int m_status = 0;
    QString m_text;
    QString m_serviceMessage;
};

} // namespace Corvane
