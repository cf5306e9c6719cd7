#include "Platform/NetworkErrorKind.h"

namespace Corvane {

// Transport failures of a request and the kind each is reported as:
//
//   request timed out                    TimeoutError, ProxyTimeoutError          -> networkTimeout
//   no network / connection lost          NetworkSessionFailedError,
//                                         TemporaryNetworkFailureError,
//                                         RemoteHostClosedError,
//                                         ProxyConnectionClosedError               -> networkNoConnection
//   host unreachable or unknown           ConnectionRefusedError, HostNotFoundError,
//                                         ProxyConnectionRefusedError,
//                                         ProxyNotFoundError                       -> networkServerError
//   credentials required and not accepted AuthenticationRequiredError,
//                                         ProxyAuthenticationRequiredError         -> networkUnauthorized
//   cancelled (abort(), or a transfer
//   timeout that Qt reports as a cancel)  OperationCanceledError                   -> downloadCancelled
//
// Everything else gets no kind: TLS failures, bad URLs, unknown protocols, and
// the HTTP status codes Qt folds into NetworkError (404, 500, ...), which are
// server answers the caller classifies from the status itself. Nothing maps to
// networkClientError.
std::optional<ErrorKind> errorKind(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return ErrorKind::networkTimeout;
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProxyConnectionClosedError:
        return ErrorKind::networkNoConnection;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        return ErrorKind::networkServerError;
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return ErrorKind::networkUnauthorized;
    case QNetworkReply::OperationCanceledError:
        return ErrorKind::downloadCancelled;
    default:
        return std::nullopt;
    }
}

} // namespace Corvane
