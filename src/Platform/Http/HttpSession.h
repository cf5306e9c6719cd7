#pragma once

#include "Platform/Cancellation.h"
#include "Platform/Http/HttpByteStream.h"
#include "Platform/Http/HttpProxyRoute.h"
#include "Platform/Http/HttpRequest.h"
#include "Platform/Http/HttpResponse.h"
#include "Platform/Http/HttpTransportError.h"

#include <QtGlobal>

#include <qcoro/qcorotask.h>

#include <chrono>

namespace Corvane {

// Carries the HTTP requests of every client of an outside service (speech,
// language models, export destinations, translation). Redirects are answers,
// not followed (a key is never re-sent to another address), and nothing is
// served from a cache. Every exchange is HTTP/1.1 on a connection of its own,
// read from the network no faster than the answer is kept, and goes through
// the proxy the system names for its address (HttpProxyRoute).
class HttpSession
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
        // Whether loopback addresses skip the system proxy (always, outside tests).
        HttpProxyRoute::Loopback loopback = HttpProxyRoute::Loopback::Direct;
    };

    explicit HttpSession(Configuration configuration);

    HttpSession(const HttpSession &) = delete;
    HttpSession &operator=(const HttpSession &) = delete;

    const Configuration &configuration() const { return m_configuration; }

    // Sends the request and waits for the whole answer. Throws CancelledError
    // when `token` fires first, HttpTransportError when no answer came, the
    // body was cut short or the answer grew over maxAnswerBytes
    // (UnknownContentError).
    // Must be called from the thread that made the session.
    QCoro::Task<HttpResponse> send(HttpRequest request, CancellationToken token = {});

    // Sends the request and returns once the status line and headers came;
    // the body then arrives piece by piece through the stream, under the same
    // time limits, size cap and token. Throws like send() when no answer began.
    // Runs on a connection of its own, read no faster than the stream is.
    // Must be called from the thread that made the session.
    QCoro::Task<HttpByteStream> openStream(HttpRequest request, CancellationToken token = {});

private:
    Configuration m_configuration;
};

} // namespace Corvane
