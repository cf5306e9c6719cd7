/*
 * Builds one error value out of the ways a cloud speech job can fail. Each factory wraps its case
 * in the variant, and the constructor derives the domain, the optional kind and the reason text
 * from that case, so they cannot disagree. Transport errors are first folded into one of these
 * cases. The provider name is added only when the text for the user is requested, because the case
 * does not hold it.
 */
#include "Transcription/Cloud/CloudSTTError.h"

#include "Platform/NetworkErrorKind.h"
#include "Platform/Overloaded.h"

namespace Corvane {

// The base class is initialised before m_value, so the three helpers read value while it is still
// whole; only then is it moved into the member.
CloudSTTError::CloudSTTError(Case value)
    : CorvaneError(domainFor(value), kindFor(value), reasonFor(value))
    , m_value(std::move(value))
{
}

ErrorDomain CloudSTTError::domainFor(const Case &value)
{
    // A case added to the variant lands in the network domain unless it is listed here.
    return std::holds_alternative<ResponseDecoding>(value) || std::holds_alternative<MissingCredential>(value)
            || std::holds_alternative<CredentialUnreadable>(value)
        ? ErrorDomain::transcription
        : ErrorDomain::network;
}

std::optional<ErrorKind> CloudSTTError::kindFor(const Case &value)
{
    // The generic last lambda catches ResponseDecoding and both credential cases, which have no
    // kind; the exact overloads win over it. A status of 403 gives networkUnauthorized, 404 gives
    // networkClientError.
    return std::visit(
        Overloaded{
            [](const ClientError &e) -> std::optional<ErrorKind> {
                return e.status == 401 || e.status == 403 ? ErrorKind::networkUnauthorized
                                                          : ErrorKind::networkClientError;
            },
            [](const ServerError &) -> std::optional<ErrorKind> { return ErrorKind::networkServerError; },
            [](const NetworkUnavailable &) -> std::optional<ErrorKind> { return ErrorKind::networkNoConnection; },
            [](const PollingTimedOut &) -> std::optional<ErrorKind> { return ErrorKind::networkTimeout; },
            [](const auto &) -> std::optional<ErrorKind> { return std::nullopt; },
        },
        value);
}

CloudSTTError CloudSTTError::clientError(QString message, int status)
{
    return CloudSTTError(ClientError{std::move(message), status});
}

CloudSTTError CloudSTTError::serverError(QString message, int status)
{
    return CloudSTTError(ServerError{std::move(message), status});
}

CloudSTTError CloudSTTError::forHttpStatus(QString message, int status)
{
    return status >= 500 ? serverError(std::move(message), status) : clientError(std::move(message), status);
}

CloudSTTError CloudSTTError::responseDecoding(QString text)
{
    return CloudSTTError(ResponseDecoding{std::move(text)});
}

CloudSTTError CloudSTTError::networkUnavailable()
{
    return CloudSTTError(NetworkUnavailable{});
}
CloudSTTError CloudSTTError::missingCredential()
{
    return CloudSTTError(MissingCredential{});
}
CloudSTTError CloudSTTError::pollingTimedOut()
{
    return CloudSTTError(PollingTimedOut{});
}

CloudSTTError CloudSTTError::credentialUnreadable(QString detail)
{
    return CloudSTTError(CredentialUnreadable{std::move(detail)});
}

QString CloudSTTError::reasonFor(const Case &value)
{
    // There is no generic fallback here, so a new case without its own text fails to compile.
    return std::visit(Overloaded{
                          [](const ClientError &e) { return e.message; },
                          [](const ServerError &e) { return e.message; },
                          [](const ResponseDecoding &e) { return e.text; },
                          [](const NetworkUnavailable &) {
                              return QStringLiteral("Network unavailable \u2014 try again or pick a local engine");
                          },
                          [](const MissingCredential &) { return QStringLiteral("No API key configured"); },
                          [](const CredentialUnreadable &e) {
                              QString text = QStringLiteral("The API key could not be read from the keychain");
                              if (!e.detail.isEmpty())
                                  text += QStringLiteral(" (") + e.detail + QLatin1Char(')');
                              return text;
                          },
                          [](const PollingTimedOut &) {
                              return QStringLiteral(
                                  "Provider transcription exceeded timeout \u2014 retry or split the file");
                          },
                      },
                      value);
}

QString CloudSTTError::providerDisplayName(const QString &providerID)
{
    // Word capitalisation: a word starts after any character that is not a
    // letter or digit ("custom-server" -> "Custom-Server").
    QString name = providerID.toLower();
    // Starts true so that a leading letter is capitalised. A digit uses up the word start, so
    // "3cloud" stays as it is, and capitals inside a word are lost: "myServer" becomes "Myserver".
    bool startOfWord = true;
    for (QChar &c : name) {
        if (c.isLetterOrNumber()) {
            if (startOfWord)
                c = c.toUpper();
            startOfWord = false;
        } else {
            startOfWord = true;
        }
    }
    return name;
}

QString CloudSTTError::userFacingMessage(const QString &providerID) const
{
    return providerDisplayName(providerID) + QStringLiteral(": ") + reason();
}

CloudSTTError CloudSTTError::fromTransport(const HttpTransportError &error)
{
    // A timeout ends as networkUnavailable and so carries the kind networkNoConnection; in this
    // class networkTimeout comes only from the PollingTimedOut case.
    if (error.timedOut())
        return networkUnavailable();
    const auto kind = errorKind(error.code());
    if (kind == ErrorKind::networkTimeout || kind == ErrorKind::networkNoConnection
        || kind == ErrorKind::networkServerError)
        return networkUnavailable();
    // What is left becomes ResponseDecoding, which puts it in the transcription domain without a
    // kind; the code and description survive only in the text.
    return responseDecoding(QStringLiteral("URLError ") + QString::number(int(error.code())) + QStringLiteral(": ")
                            + error.description());
}

} // namespace Corvane
