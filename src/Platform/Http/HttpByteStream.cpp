/*
 * Runs one HTTP exchange and lets a coroutine pull its body piece by piece. open() ties the
 * connection's signals, two timers and the cancellation token to one shared State, then waits for
 * the head. next() takes bytes from the connection or sleeps until a wake. Timeouts and
 * cancellation end in stop(), which wakes the reader so that the exception is thrown from its own
 * coroutine.
 */
#include "Platform/Http/HttpByteStream.h"

#include "Platform/AsyncChannel.h"
#include "Platform/DeleteLater.h"
#include "Platform/Http/HttpStreamConnection.h"

#include <QTimer>

namespace Corvane {

namespace {

// Most body bytes handed over at once.
constexpr qsizetype kPieceBytes = 64 * 1024;

} // namespace

struct HttpByteStream::State
{
    // Deleted through the event loop: the stream may go while one of the
    // connection's signals is still being delivered.
    DeleteLaterPtr<HttpStreamConnection> connection{new HttpStreamConnection};
    // Receiver of every connection: destroying it cuts them all.
    std::unique_ptr<QObject> context = std::make_unique<QObject>();
    // Wakes a waiting reader to look again; one pending wake is enough.
    AsyncChannel<bool> wake{ChannelBuffering::latest()};
    QTimer idle;
    QTimer whole;
    bool waiting = false; // a reader waits for bytes: only then does the idle clock run
    qint64 received = 0;
    qint64 maxBytes = 0;
    bool timedOut = false;
    bool tooLarge = false;
    CancellationToken token;
    CancellationRegistration cancelRegistration;

    // The registration goes before the context its callback posts to, and the context before
    // abort(), so that signals sent while aborting no longer reach a State being destroyed.
    ~State()
    {
        cancelRegistration.reset();
        context.reset();
        connection->disconnect();
        connection->abort();
    }

    void stop()
    {
        connection->abort();
        idle.stop();
        whole.stop();
        // A suspended reader looks at the failure flags only when woken; without this it would
        // sleep on after the abort.
        wake.send(true);
    }

    void giveUp()
    {
        // Set before stop() wakes the reader, which must find the reason already in place.
        timedOut = true;
        stop();
    }

    void waitForBytes()
    {
        waiting = true;
        idle.start();
    }

    void gotBytes()
    {
        waiting = false;
        idle.stop();
    }

    bool failed() const { return tooLarge || timedOut || token.isCancelled() || connection->failure(); }

    // Why the exchange did not complete.
    [[noreturn]] void throwFailure() const
    {
        // The limits come first because they abort the connection themselves: a failure it reports
        // afterwards must not hide the real cause.
        if (tooLarge)
            throw HttpTransportError(QNetworkReply::UnknownContentError,
                                     QStringLiteral("The answer is larger than %1 bytes.").arg(maxBytes), false);
        if (timedOut)
            throw HttpTransportError(QNetworkReply::TimeoutError, QStringLiteral("The request timed out."), true);
        if (token.isCancelled())
            throw CancelledError();
        const auto &failure = connection->failure();
        throw HttpTransportError(failure ? failure->code : QNetworkReply::UnknownNetworkError,
                                 failure ? failure->message : QStringLiteral("The exchange failed."), false);
    }

    QCoro::Task<void> nextWake()
    {
        auto awaited = wake.next();
        co_await std::move(awaited);
    }
};

HttpByteStream::HttpByteStream(std::shared_ptr<State> state)
    : m_state(std::move(state))
{
}

HttpByteStream::~HttpByteStream() = default;

std::optional<int> HttpByteStream::status() const
{
    const auto &head = m_state->connection->head();
    if (!head)
        return std::nullopt;
    return head->status;
}

QList<QPair<QByteArray, QByteArray>> HttpByteStream::headers() const
{
    const auto &head = m_state->connection->head();
    return head ? head->headers : QList<QPair<QByteArray, QByteArray>>();
}

QByteArray HttpByteStream::header(const QByteArray &name) const
{
    for (const auto &pair : headers()) {
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
            return pair.second;
    }
    return {};
}

QCoro::Task<std::optional<QByteArray>> HttpByteStream::next()
{
    // A local owner: the stream object may move while this waits.
    const std::shared_ptr<State> state = m_state;
    while (true) {
        // Checked before any bytes are taken, so a failed exchange throws even if part of the body
        // is still buffered.
        if (state->failed())
            state->throwFailure();
        QByteArray piece = state->connection->takeBody(kPieceBytes);
        if (!piece.isEmpty()) {
            state->gotBytes();
            state->received += piece.size();
            // Exactly maxBytes is still allowed. With a cap of 100000, a first piece of 65536
            // passes; a second of 34465 makes 100001, so it is dropped and the read throws.
            if (state->received > state->maxBytes) {
                // Read no further.
                state->tooLarge = true;
                state->stop();
                state->throwFailure();
            }
            co_return piece;
        }
        if (state->connection->failure())
            state->throwFailure();
        if (state->connection->bodyComplete()) {
            state->gotBytes();
            // Without this the clock could run out on a finished stream, and a later next() would
            // throw instead of reporting the end again.
            state->whole.stop();
            co_return std::nullopt;
        }
        state->waitForBytes();
        // A wake carries no data and several may merge into one, so the loop checks everything
        // afresh.
        co_await state->nextWake();
    }
}

QCoro::Task<QByteArray> HttpByteStream::readAll()
{
    // A local owner, as in next(): this object may move while the body comes.
    HttpByteStream self(m_state);
    QByteArray body;
    while (true) {
        auto reading = self.next();
        std::optional<QByteArray> piece = co_await std::move(reading);
        if (!piece)
            co_return body;
        body += *piece;
    }
}

QCoro::Task<HttpByteStream> HttpByteStream::open(HttpRequest request, Limits limits, HttpProxyRoute route,
                                                 CancellationToken token)
{
    auto state = std::make_shared<State>();
    state->maxBytes = limits.maxBytes;
    state->token = token;
    // The callbacks below hold a plain pointer: a shared one, stored inside State's own
    // connections, would keep State alive for good. Destroying the context cuts them in time.
    State *s = state.get();
    QObject *context = s->context.get();
    HttpStreamConnection *connection = s->connection.get();

    s->idle.setSingleShot(true);
    s->idle.setInterval(limits.idle);
    s->whole.setSingleShot(true);
    s->whole.setInterval(limits.whole);
    QObject::connect(&s->idle, &QTimer::timeout, context, [s] { s->giveUp(); });
    QObject::connect(&s->whole, &QTimer::timeout, context, [s] { s->giveUp(); });
    // Any activity restarts the idle clock, but only while a reader waits; a reader that is slow
    // to ask for the next piece is not taken for a stalled server.
    QObject::connect(connection, &HttpStreamConnection::activity, context, [s] {
        if (s->waiting)
            s->idle.start();
    });
    QObject::connect(connection, &HttpStreamConnection::progressed, context, [s] { s->wake.send(true); });
    // The token may fire on another thread: the connection is stopped on its own.
    s->cancelRegistration = token.onCancelled([s, context] { QMetaObject::invokeMethod(context, [s] { s->stop(); }); });

    // Started once and not paused between reads, so the reader's own delays count towards the
    // whole limit.
    s->whole.start();
    s->waitForBytes();
    connection->start(request, route);
    // The head is tested before failure: once it has arrived the stream opens, and a failure after
    // that surfaces from next().
    while (!connection->head()) {
        if (state->failed())
            state->throwFailure();
        co_await state->nextWake();
    }
    // Stops the idle clock until the first next(), so the caller may take time over the status and
    // headers.
    state->gotBytes();
    co_return HttpByteStream(std::move(state));
}

} // namespace Corvane
