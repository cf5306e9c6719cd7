/*
 * Builds the errors that the Notion client throws. Each factory fixes the code, message and
 * ErrorKind and fills in the details that apply, such as the status or the raw text, so a handler
 * need not parse the message. withServiceMessage() can then add the service's own explanation.
 */
#include "Integrations/Notion/NotionAPIError.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace Corvane {

NotionAPIError::NotionAPIError(Code code, QString message, ErrorKind kind)
    : ComponentError(code, std::move(message), ErrorDomain::export_, kind)
{
}

NotionAPIError NotionAPIError::rateLimited(qint64 retryAfterSeconds)
{
    NotionAPIError error(Code::rateLimited,
                         QStringLiteral("Notion is rate limiting requests; retry after %1 s.").arg(retryAfterSeconds),
                         ErrorKind::exportTargetUnreachable);
    error.m_retryAfterSeconds = retryAfterSeconds;
    error.m_status = 429;
    return error;
}

NotionAPIError NotionAPIError::serverError(int status)
{
    NotionAPIError error(Code::serverError, QStringLiteral("Notion answered with server error %1.").arg(status),
                         ErrorKind::exportTargetUnreachable);
    error.m_status = status;
    return error;
}

NotionAPIError NotionAPIError::networkFailure(const QString &description)
{
    NotionAPIError error(Code::networkFailure, QStringLiteral("Notion could not be reached: %1").arg(description),
                         ErrorKind::exportTargetUnreachable);
    error.m_text = description;
    return error;
}

NotionAPIError NotionAPIError::decodingFailed(const QString &description)
{
    NotionAPIError error(Code::decodingFailed, QStringLiteral("Notion's answer could not be read: %1").arg(description),
                         ErrorKind::exportSerializationFailed);
    error.m_text = description;
    return error;
}

NotionAPIError NotionAPIError::httpStatus(int status, const QString &body)
{
    // The message names only the status, while the body is kept apart in m_text, so a long answer
    // does not swell the message.
    NotionAPIError error(Code::httpStatus, QStringLiteral("Notion answered with HTTP %1.").arg(status),
                         ErrorKind::exportSerializationFailed);
    error.m_status = status;
    error.m_text = body;
    return error;
}

NotionAPIError NotionAPIError::unauthorized()
{
    NotionAPIError error(Code::unauthorized, QStringLiteral("Notion refused the token."),
                         ErrorKind::exportPermissionDenied);
    error.m_status = 401;
    return error;
}

NotionAPIError NotionAPIError::notFound()
{
    NotionAPIError error(Code::notFound, QStringLiteral("Notion does not know that page or database."),
                         ErrorKind::exportTargetUnreachable);
    error.m_status = 404;
    return error;
}

NotionAPIError NotionAPIError::listTooLarge(const QString &limit)
{
    // The limit arrives already worded, for example "1000 pages", and is used both in the message
    // and as the detail text.
    NotionAPIError error(Code::listTooLarge,
                         QStringLiteral("Notion kept listing past %1, the most one listing may hold; nothing was "
                                        "changed.")
                             .arg(limit),
                         ErrorKind::exportSerializationFailed);
    error.m_text = limit;
    return error;
}

NotionAPIError NotionAPIError::withServiceMessage(const QByteArray &errorBody) const
{
    // Enough for any message the service writes; a longer one is cut.
    constexpr qsizetype maxLength = 300;
    // Working on a copy lets the call be chained onto a factory's result within a throw. If the
    // body is no Notion error object, the copy goes back without a service message.
    NotionAPIError copy = *this;
    const QJsonDocument document = QJsonDocument::fromJson(errorBody);
    // Also covers an empty or malformed body, for which fromJson() returns a null document.
    if (!document.isObject())
        return copy;
    const QJsonObject answer = document.object();
    // A missing or non-string "object" reads as an empty string and so fails this test too.
    if (answer.value(QLatin1String("object")).toString() != QLatin1String("error"))
        return copy;
    // simplified() has to come before the removal below: it turns line breaks and tabs into
    // spaces, so "a", a line break and "b" become "a b". Removing control characters first would
    // join them to "ab".
    QString message = answer.value(QLatin1String("message")).toString().simplified();
    message.removeIf([](QChar c) { return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format; });
    if (message.size() > maxLength)
        message = message.left(maxLength - 1) + QChar(0x2026);
    copy.m_serviceMessage = message;
    return copy;
}

} // namespace Corvane
