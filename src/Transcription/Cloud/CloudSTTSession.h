#pragma once

#include "Platform/Cancellation.h"
#include "Platform/ComponentError.h"
#include "Transcription/Cloud/CloudSTTError.h"
#include "Transcription/Cloud/CloudSTTRequest.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace Corvane {

// A finished exchange. `status` is absent when the answer was not HTTP.
struct CloudSTTResponse
{
    std::optional<int> status;
    QByteArray body;
};

// The request never got an answer. `timedOut` is our own flag: an exchange we
// gave up on for time is told apart from one the user cancelled, since the
// transport reports both as an abort.
// Network domain; the kind follows the transport error (a timeout of ours is
// network_timeout).
class CloudSTTTransportError : public ComponentError<QNetworkReply::NetworkError>
{
public:
    CloudSTTTransportError(QNetworkReply::NetworkError code, QString description, bool timedOut);

    const QString &description() const { return message(); }
    bool timedOut() const { return m_timedOut; }

    // No connection, an unknown or refusing host, a lost connection and
    // timeouts mean the network is unavailable; anything else keeps its code
    // and description ("URLError <code>: <description>").
    CloudSTTError toCloudSTTError() const;

private:
    bool m_timedOut;
};

// Carries every request of the cloud speech engine. Redirects are answers,
// not followed (a key is never re-sent to another address), and nothing is
// served from a cache.
class CloudSTTSession
{
public:
    struct Configuration
    {
        // Longest wait for the next byte when a request names no timeout.
        std::chrono::milliseconds requestTimeout{std::chrono::seconds(30)};
        // Longest time for a whole exchange, upload and answer included.
        std::chrono::milliseconds resourceTimeout{std::chrono::seconds(600)};
        // Largest answer body kept; a longer one is cut off and fails. Hours
        // of audio with word times fit in a fraction of it.
        qint64 maxAnswerBytes = 64 * 1024 * 1024;
    };

    // The session the engine selection gives each cloud engine: 30 s between
    // bytes, 600 s per exchange, and a missing network fails at once.
    static std::shared_ptr<CloudSTTSession> cloudSTTDefault();

    explicit CloudSTTSession(Configuration configuration);
    ~CloudSTTSession();

    CloudSTTSession(const CloudSTTSession &) = delete;
    CloudSTTSession &operator=(const CloudSTTSession &) = delete;

    const Configuration &configuration() const { return m_configuration; }

    // Sends the request and waits for the whole answer. Throws CancelledError
    // when `token` fires first, CloudSTTTransportError when no answer came or
    // the answer grew over maxAnswerBytes (UnknownContentError).
    // Must be called from the thread that made the session.
    QCoro::Task<CloudSTTResponse> send(CloudSTTRequest request, CancellationToken token = {});

private:
    Configuration m_configuration;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

} // namespace Corvane
