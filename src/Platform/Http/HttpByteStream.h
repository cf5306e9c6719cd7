#pragma once

// A streamed answer: the status and headers as soon as they arrived, then the
// body in pieces as the server sends them (server-sent events, lines of JSON).
// The same limits apply as to a whole answer: the session's (or request's)
// idle time between bytes, its time for the whole exchange, its size cap, and
// the cancellation token given when the stream was opened. The body is read
// from the network only as fast as next() takes it, so a server that sends
// faster than the reader reads is held back rather than buffered.
//
//   HttpByteStream stream = co_await session.openStream(request, token);
//   if (stream.status() != 200) ...
//   while (auto piece = co_await stream.next()) ...
//   (or the whole body at once: co_await stream.readAll())
//
// next() gives nothing at the end of a complete body, and throws when the body
// did not complete: CancelledError when the token fired, HttpTransportError
// when the connection broke, stalled, took too long or grew over the size cap
// (an answer cut short is never mistaken for a shorter answer). Dropping the
// stream aborts the exchange. Use it on the thread that opened it.

#include "Platform/Cancellation.h"
#include "Platform/Http/HttpProxyRoute.h"
#include "Platform/Http/HttpRequest.h"
#include "Platform/Http/HttpTransportError.h"

#include <QByteArray>
#include <QList>
#include <QPair>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

namespace Corvane {

class HttpByteStream
{
public:
    HttpByteStream(HttpByteStream &&) noexcept = default;
    HttpByteStream &operator=(HttpByteStream &&) noexcept = default;
    ~HttpByteStream();

    // Present on every opened stream: an answer that is not HTTP fails to open.
    std::optional<int> status() const;
    // The answer's headers in the order they came; a repeated one once, where
    // it last came, its values joined by ", " ("\n" for Set-Cookie).
    QList<QPair<QByteArray, QByteArray>> headers() const;
    // The value of a header (names compared case-insensitively), or a null array.
    QByteArray header(const QByteArray &name) const;

    // The next piece of the body, or nothing at its end.
    QCoro::Task<std::optional<QByteArray>> next();
    // The rest of the body, whole: the size cap bounds what is kept. Throws
    // like next().
    QCoro::Task<QByteArray> readAll();

    struct Limits
    {
        std::chrono::milliseconds idle;
        std::chrono::milliseconds whole;
        qint64 maxBytes;
    };
    // Sends the request on a connection of its own, over `route`, and waits
    // for the answer's status line and headers. Throws like next() when none came.
    static QCoro::Task<HttpByteStream> open(HttpRequest request, Limits limits, HttpProxyRoute route,
                                            CancellationToken token);

private:
    struct State;
    explicit HttpByteStream(std::shared_ptr<State> state);
    std::shared_ptr<State> m_state;
};

} // namespace Corvane
