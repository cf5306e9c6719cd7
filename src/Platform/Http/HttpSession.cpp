#include "Platform/Http/HttpSession.h"

#include "Platform/Http/CredentialTransportRule.h"

namespace Corvane {

HttpSession::HttpSession(Configuration configuration)
    : m_configuration(configuration)
{
}

QCoro::Task<HttpByteStream> HttpSession::openStream(HttpRequest request, CancellationToken token)
{
    token.throwIfCancelled();
    // Before any connection: a refused key never leaves the machine.
    CredentialTransportRule::enforce(request);
    const auto idle = request.timeout.count() > 0 ? request.timeout : m_configuration.requestTimeout;
    const auto route = HttpProxyRoute::forUrl(request.url, m_configuration.loopback);
    auto opening = HttpByteStream::open(
        request, HttpByteStream::Limits{idle, m_configuration.resourceTimeout, m_configuration.maxAnswerBytes}, route,
        std::move(token));
    co_return co_await std::move(opening);
}

QCoro::Task<HttpResponse> HttpSession::send(HttpRequest request, CancellationToken token)
{
    // The same reader as a stream's, so a whole answer too is read no faster
    // than it is kept, and never past the size cap.
    auto opening = openStream(std::move(request), std::move(token));
    HttpByteStream stream = co_await std::move(opening);
    HttpResponse response;
    response.status = stream.status();
    response.headers = stream.headers();
    auto reading = stream.readAll();
    response.body = co_await std::move(reading);
    co_return response;
}

} // namespace Corvane
