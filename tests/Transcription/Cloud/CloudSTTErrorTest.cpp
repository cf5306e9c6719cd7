/*
 * Pins how CloudSTTError is built, classified and worded, without any network traffic. Each test
 * walks a table of cases: errors rendered as text for the user, HTTP statuses sorted into client
 * or server errors, and transport failures turned into the same error type. Changing a message, a
 * status boundary or a mapping therefore means changing a row here.
 */
#include "Transcription/Cloud/CloudSTTError.h"
#include "Platform/Http/HttpSession.h"

#include <gtest/gtest.h>

using namespace Corvane;

// The provider ID is shown with each hyphen-separated word capitalised and the rest lowercased:
// "DEEPGRAM" becomes "Deepgram", "custom-server" becomes "Custom-Server". Client and server errors
// show their reason unchanged, and the status is not added: the 401 row reads only "Elevenlabs:
// Invalid API key".
TEST(CloudSTTError, UserFacingTexts)
{
    struct Case
    {
        CloudSTTError error;
        QString providerID;
        QString text;
    };
    const Case cases[] = {
        {CloudSTTError::missingCredential(), QStringLiteral("openai"), QStringLiteral("Openai: No API key configured")},
        {CloudSTTError::networkUnavailable(), QStringLiteral("groq"),
         QStringLiteral("Groq: Network unavailable \u2014 try again or pick a local engine")},
        {CloudSTTError::pollingTimedOut(), QStringLiteral("custom-server"),
         QStringLiteral("Custom-Server: Provider transcription exceeded timeout \u2014 retry or split the file")},
        {CloudSTTError::clientError(QStringLiteral("Invalid API key"), 401), QStringLiteral("elevenlabs"),
         QStringLiteral("Elevenlabs: Invalid API key")},
        {CloudSTTError::serverError(QStringLiteral("HTTP 502"), 502), QStringLiteral("DEEPGRAM"),
         QStringLiteral("Deepgram: HTTP 502")},
        {CloudSTTError::responseDecoding(QStringLiteral("Decode failed: x")), QStringLiteral("openai"),
         QStringLiteral("Openai: Decode failed: x")},
        {CloudSTTError::credentialUnreadable(QString()), QStringLiteral("openai"),
         QStringLiteral("Openai: The API key could not be read from the keychain")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.error.userFacingMessage(c.providerID), c.text);
}

TEST(CloudSTTError, StatusDecidesClientOrServer)
{
    struct Case
    {
        int status;
        bool server;
        std::optional<ErrorKind> kind;
    };
    // The server side starts at 500, so 499 and 500 pin the boundary. Statuses outside 4xx such as
    // 199 and 302 still count as client errors. 401 and 403 stay client errors by type but report
    // the unauthorized kind, while 429 does not.
    const Case cases[] = {
        {199, false, ErrorKind::networkClientError},  {302, false, ErrorKind::networkClientError},
        {401, false, ErrorKind::networkUnauthorized}, {403, false, ErrorKind::networkUnauthorized},
        {429, false, ErrorKind::networkClientError},  {499, false, ErrorKind::networkClientError},
        {500, true, ErrorKind::networkServerError},   {503, true, ErrorKind::networkServerError},
    };
    for (const Case &c : cases) {
        const CloudSTTError error = CloudSTTError::forHttpStatus(QStringLiteral("m"), c.status);
        EXPECT_EQ(error.is<CloudSTTError::ServerError>(), c.server) << c.status;
        EXPECT_EQ(error.is<CloudSTTError::ClientError>(), !c.server) << c.status;
        EXPECT_EQ(error.kind(), c.kind) << c.status;
        EXPECT_EQ(error.reason(), QStringLiteral("m"));
    }
}

TEST(HttpTransportError, ConnectivityProblemsMeanNetworkUnavailable)
{
    struct Case
    {
        QNetworkReply::NetworkError code;
        bool timedOut;
        std::optional<QString> text; // none: network unavailable
    };
    // Failures to reach or keep a connection lose their description and become one network error.
    // The others keep it, prefixed with Qt's numeric error code, so OperationCanceledError gives
    // "URLError 5: desc". That code appears twice because only the timedOut flag tells the two
    // outcomes apart.
    const Case cases[] = {
        {QNetworkReply::TimeoutError, false, std::nullopt},
        {QNetworkReply::HostNotFoundError, false, std::nullopt},
        {QNetworkReply::ConnectionRefusedError, false, std::nullopt},
        {QNetworkReply::RemoteHostClosedError, false, std::nullopt},
        {QNetworkReply::TemporaryNetworkFailureError, false, std::nullopt},
        {QNetworkReply::NetworkSessionFailedError, false, std::nullopt},
        // Our own deadline aborts the reply; that is a timeout, not a cancel.
        {QNetworkReply::OperationCanceledError, true, std::nullopt},
        {QNetworkReply::OperationCanceledError, false, QStringLiteral("URLError 5: desc")},
        {QNetworkReply::SslHandshakeFailedError, false, QStringLiteral("URLError 6: desc")},
        {QNetworkReply::ProtocolUnknownError, false, QStringLiteral("URLError 301: desc")},
    };
    for (const Case &c : cases) {
        const CloudSTTError error =
            CloudSTTError::fromTransport(HttpTransportError(c.code, QStringLiteral("desc"), c.timedOut));
        if (c.text)
            EXPECT_EQ(error, CloudSTTError::responseDecoding(*c.text)) << int(c.code);
        else
            EXPECT_EQ(error, CloudSTTError::networkUnavailable()) << int(c.code);
    }
}
