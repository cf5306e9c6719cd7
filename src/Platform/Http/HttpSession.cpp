#include "Platform/Http/HttpSession.h"

#include "Platform/DeleteLater.h"

#include <QNetworkAccessManager>
#include <QTimer>

#include <qcoro/qcoronetworkreply.h>

namespace Corvane {

HttpSession::HttpSession(Configuration configuration)
    : m_configuration(configuration)
    , m_network(std::make_unique<QNetworkAccessManager>())
{
    // Our own timers decide about time; Qt's transfer timeout would surface as
    // an ordinary abort.
    m_network->setTransferTimeout(0);
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

HttpSession::~HttpSession() = default;

QNetworkReply *HttpSession::start(const HttpRequest &request)
{
    QNetworkRequest networkRequest = request.toNetworkRequest();
    networkRequest.setTransferTimeout(0);
    if (request.method == "GET")
        return m_network->get(networkRequest);
    if (request.method == "POST")
        return m_network->post(networkRequest, request.body);
    return m_network->sendCustomRequest(networkRequest, request.method, request.body);
}

QCoro::Task<HttpByteStream> HttpSession::openStream(HttpRequest request, CancellationToken token)
{
    token.throwIfCancelled();
    const auto idle = request.timeout.count() > 0 ? request.timeout : m_configuration.requestTimeout;
    auto opening = HttpByteStream::open(
        request, HttpByteStream::Limits{idle, m_configuration.resourceTimeout, m_configuration.maxAnswerBytes},
        std::move(token));
    co_return co_await std::move(opening);
}

QCoro::Task<HttpResponse> HttpSession::send(HttpRequest request, CancellationToken token)
{
    token.throwIfCancelled();

    DeleteLaterPtr<QNetworkReply> reply(start(request));

    bool timedOut = false;
    const auto idleLimit = request.timeout.count() > 0 ? request.timeout : m_configuration.requestTimeout;
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(idleLimit);
    QTimer whole;
    whole.setSingleShot(true);
    whole.setInterval(m_configuration.resourceTimeout);
    const auto giveUp = [&timedOut, r = reply.get()] {
        timedOut = true;
        r->abort();
    };
    QObject::connect(&idle, &QTimer::timeout, reply.get(), giveUp);
    QObject::connect(&whole, &QTimer::timeout, reply.get(), giveUp);
    // Any byte moving either way restarts the idle clock.
    QObject::connect(reply.get(), &QNetworkReply::uploadProgress, &idle, [&idle] { idle.start(); });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &idle, [&idle] { idle.start(); });
    // An answer that keeps growing is not kept growing in memory.
    bool tooLarge = false;
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                     [&tooLarge, limit = m_configuration.maxAnswerBytes, r = reply.get()](qint64 received, qint64) {
                         if (received > limit && !tooLarge) {
                             tooLarge = true;
                             r->abort();
                         }
                     });
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &idle, [&idle] { idle.start(); });
    idle.start();
    whole.start();

    const CancellationRegistration abortOnCancelRegistration = abortOnCancel(token, reply.get());

    if (!reply->isFinished())
        co_await qCoro(reply.get()).waitForFinished(std::chrono::milliseconds(-1));

    idle.stop();
    whole.stop();

    if (token.isCancelled() && !timedOut)
        throw CancelledError();
    if (tooLarge)
        throw HttpTransportError(
            QNetworkReply::UnknownContentError,
            QStringLiteral("The answer is larger than %1 bytes.").arg(m_configuration.maxAnswerBytes), false);

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Qt reports HTTP statuses as errors too (from 200 on); codes below that
    // are the connection's own failures. One of those after the status line
    // means the body was cut short: the answer is lost, not a shorter answer.
    const bool connectionFailed = reply->error() != QNetworkReply::NoError
        && reply->error() < QNetworkReply::ContentAccessDenied;
    if (timedOut || connectionFailed || (!status.isValid() && reply->error() != QNetworkReply::NoError)) {
        if (timedOut)
            throw HttpTransportError(QNetworkReply::TimeoutError, QStringLiteral("The request timed out."), true);
        throw HttpTransportError(reply->error(), reply->errorString(), false);
    }

    HttpResponse response;
    if (status.isValid())
        response.status = status.toInt();
    for (const auto &pair : reply->rawHeaderPairs())
        response.headers.append({pair.first, pair.second});
    response.body = reply->readAll();
    co_return response;
}

} // namespace Corvane
