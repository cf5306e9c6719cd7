#include "Platform/Http/HttpByteStream.h"

#include "Platform/AsyncChannel.h"

#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

namespace Corvane {

struct HttpByteStream::State
{
    // Guarded: the session owns its replies and may go first.
    QPointer<QNetworkReply> reply;
    // Receiver of every connection: destroying it cuts them all.
    std::unique_ptr<QObject> context = std::make_unique<QObject>();
    AsyncChannel<QByteArray> pieces;
    AsyncChannel<bool> headersReady;
    QTimer idle;
    QTimer whole;
    qint64 received = 0;
    qint64 maxBytes = 0;
    bool timedOut = false;
    bool tooLarge = false;
    CancellationToken token;
    CancellationRegistration abortRegistration;

    ~State()
    {
        abortRegistration.reset();
        context.reset();
        if (reply) {
            if (!reply->isFinished())
                reply->abort();
            reply->deleteLater();
        }
    }

    void giveUp()
    {
        timedOut = true;
        if (reply)
            reply->abort();
    }

    void takeAvailable()
    {
        if (!reply)
            return;
        const QByteArray piece = reply->readAll();
        if (piece.isEmpty() || tooLarge)
            return;
        received += piece.size();
        if (received > maxBytes) {
            // Kept growing in memory no further.
            tooLarge = true;
            reply->abort();
            return;
        }
        idle.start();
        pieces.send(piece);
    }

    // Why the body did not complete, if it did not.
    void throwIfFailed() const
    {
        if (tooLarge)
            throw HttpTransportError(QNetworkReply::UnknownContentError,
                                     QStringLiteral("The answer is larger than %1 bytes.").arg(maxBytes), false);
        if (timedOut)
            throw HttpTransportError(QNetworkReply::TimeoutError, QStringLiteral("The request timed out."), true);
        if (token.isCancelled())
            throw CancelledError();
        if (!reply)
            throw HttpTransportError(QNetworkReply::OperationCanceledError, QStringLiteral("The session went away."),
                                     false);
        // HTTP statuses are reported as errors from 200 on; below that the
        // connection itself failed, also after the status line.
        const auto error = reply->error();
        if (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)
            throw HttpTransportError(error, reply->errorString(), false);
    }
};

HttpByteStream::HttpByteStream(std::shared_ptr<State> state)
    : m_state(std::move(state))
{
}

HttpByteStream::~HttpByteStream() = default;

std::optional<int> HttpByteStream::status() const
{
    if (!m_state->reply)
        return std::nullopt;
    const QVariant status = m_state->reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return std::nullopt;
    return status.toInt();
}

QList<QPair<QByteArray, QByteArray>> HttpByteStream::headers() const
{
    QList<QPair<QByteArray, QByteArray>> result;
    if (!m_state->reply)
        return result;
    for (const auto &pair : m_state->reply->rawHeaderPairs())
        result.append({pair.first, pair.second});
    return result;
}

QByteArray HttpByteStream::header(const QByteArray &name) const
{
    if (!m_state->reply)
        return {};
    for (const auto &pair : m_state->reply->rawHeaderPairs()) {
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
            return pair.second;
    }
    return {};
}

QCoro::Task<std::optional<QByteArray>> HttpByteStream::next()
{
    // A local owner: the stream object may move while this waits.
    const std::shared_ptr<State> state = m_state;
    auto awaited = state->pieces.next();
    std::optional<QByteArray> piece = co_await std::move(awaited);
    if (piece)
        co_return piece;
    state->throwIfFailed();
    co_return std::nullopt;
}

QCoro::Task<HttpByteStream> HttpByteStream::open(QNetworkReply *reply, Limits limits, CancellationToken token)
{
    auto state = std::make_shared<State>();
    state->reply = reply;
    state->maxBytes = limits.maxBytes;
    state->token = token;
    State *s = state.get();
    QObject *context = s->context.get();

    s->idle.setSingleShot(true);
    s->idle.setInterval(limits.idle);
    s->whole.setSingleShot(true);
    s->whole.setInterval(limits.whole);
    QObject::connect(&s->idle, &QTimer::timeout, context, [s] { s->giveUp(); });
    QObject::connect(&s->whole, &QTimer::timeout, context, [s] { s->giveUp(); });
    QObject::connect(reply, &QNetworkReply::uploadProgress, context, [s] { s->idle.start(); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, context, [s] {
        s->idle.start();
        s->headersReady.send(true);
        s->headersReady.finish();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, context, [s] { s->takeAvailable(); });
    QObject::connect(reply, &QObject::destroyed, context, [s] {
        s->headersReady.send(true);
        s->headersReady.finish();
        s->pieces.finish();
    });
    QObject::connect(reply, &QNetworkReply::finished, context, [s] {
        s->takeAvailable();
        s->idle.stop();
        s->whole.stop();
        s->headersReady.send(true);
        s->headersReady.finish();
        s->pieces.finish();
    });
    s->idle.start();
    s->whole.start();
    s->abortRegistration = abortOnCancel(token, reply);
    if (reply->isFinished()) {
        s->headersReady.send(true);
        s->pieces.finish();
    }

    auto ready = state->headersReady.next();
    co_await std::move(ready);

    if (!state->reply)
        state->throwIfFailed();
    const QVariant status = state->reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || token.isCancelled() || state->timedOut) {
        // No status line: the exchange failed before an answer began (or the
        // answer was not HTTP, which comes back without a status).
        if (state->reply->isFinished() && state->reply->error() == QNetworkReply::NoError && !token.isCancelled())
            co_return HttpByteStream(std::move(state));
        state->throwIfFailed();
        throw HttpTransportError(state->reply->error(), state->reply->errorString(), false);
    }
    co_return HttpByteStream(std::move(state));
}

} // namespace Corvane
