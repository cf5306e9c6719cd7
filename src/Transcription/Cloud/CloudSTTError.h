#pragma once

#include "Platform/ComponentError.h"
#include "Platform/Http/HttpTransportError.h"

#include <QString>

#include <variant>

namespace Corvane {

// The one error of the cloud speech engine and its adapters. It never reaches
// the engine's callers: they see its user-facing text in a failed event.
class CloudSTTError : public CorvaneError
{
public:
    struct ClientError
    { // HTTP status outside 2xx and below 500
        QString message;
        int status = 0;
        bool operator==(const ClientError &) const = default;
    };
    struct ServerError
    { // HTTP status 500 and above
        QString message;
        int status = 0;
        bool operator==(const ServerError &) const = default;
    };
    struct ResponseDecoding
    { // any other failure that carries a text
        QString text;
        bool operator==(const ResponseDecoding &) const = default;
    };
    struct NetworkUnavailable
    {
        bool operator==(const NetworkUnavailable &) const = default;
    };
    struct MissingCredential
    {
        bool operator==(const MissingCredential &) const = default;
    };
    // The keychain failed to answer; told apart from "no key stored" so the
    // user is not sent to re-enter a key that is there.
    struct CredentialUnreadable
    {
        QString detail;
        bool operator==(const CredentialUnreadable &) const = default;
    };
    struct PollingTimedOut
    {
        bool operator==(const PollingTimedOut &) const = default;
    };

    using Case = std::variant<ClientError, ServerError, ResponseDecoding, NetworkUnavailable, MissingCredential,
                              CredentialUnreadable, PollingTimedOut>;

    explicit CloudSTTError(Case value);

    static CloudSTTError clientError(QString message, int status);
    static CloudSTTError serverError(QString message, int status);
    // clientError below 500 (1xx and 3xx included), serverError from 500.
    static CloudSTTError forHttpStatus(QString message, int status);
    static CloudSTTError responseDecoding(QString text);
    static CloudSTTError networkUnavailable();
    static CloudSTTError missingCredential();
    static CloudSTTError credentialUnreadable(QString detail);
    static CloudSTTError pollingTimedOut();
    // No connection, an unknown or refusing host, a lost connection and
    // timeouts mean the network is unavailable; anything else keeps its code
    // and description ("URLError <code>: <description>").
    static CloudSTTError fromTransport(const HttpTransportError &error);

    const Case &value() const { return m_value; }
    template<typename T>
    bool is() const
    {
        return std::holds_alternative<T>(m_value);
    }

    // The text after "<Provider>: " in the failure shown to the user.
    QString reason() const { return message(); }
    // "<Provider>: <reason>", the provider name being the id word-capitalised.
    QString userFacingMessage(const QString &providerID) const;
    static QString providerDisplayName(const QString &providerID);

    bool operator==(const CloudSTTError &other) const { return m_value == other.m_value; }

private:
    static QString reasonFor(const Case &value);
    static ErrorDomain domainFor(const Case &value);
    static std::optional<ErrorKind> kindFor(const Case &value);

    Case m_value;
};

} // namespace Corvane
