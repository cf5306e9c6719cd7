/*
 * Builds a network-domain error whose kind is networkTimeout when the caller's own flag says so,
 * whatever the transport code, which is kept unchanged.
 */
#include "Platform/Http/HttpTransportError.h"

#include "Platform/NetworkErrorKind.h"

namespace Corvane {

HttpTransportError::HttpTransportError(QNetworkReply::NetworkError code, QString description, bool timedOut)
    : ComponentError(code, std::move(description), ErrorDomain::network,
                     timedOut ? std::optional(ErrorKind::networkTimeout) : errorKind(code))
    , m_timedOut(timedOut)
{
}

} // namespace Corvane
