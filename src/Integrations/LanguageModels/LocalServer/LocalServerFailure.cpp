/*
 * Rethrows a captured exception so that the order of the catch clauses picks its display text:
 * transport errors first, then other standard exceptions by their own text, then anything else.
 */
#include "Integrations/LanguageModels/LocalServer/LocalServerFailure.h"

#include "Platform/Http/HttpTransportError.h"

namespace Corvane::LocalServerFailure {

QString unreachableReason(std::exception_ptr failure)
{
    try {
        // `failure` must hold an exception, since rethrowing a null exception_ptr is undefined
        // behaviour.
        std::rethrow_exception(failure);
    } catch (const HttpTransportError &error) {
        // Tested before the switch, so an error flagged as timed out reads "timeout" whatever its
        // code.
        if (error.timedOut() || error.code() == QNetworkReply::TimeoutError)
            return QStringLiteral("timeout");
        switch (error.code()) {
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::HostNotFoundError:
            return QStringLiteral("cannot reach host");
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::TemporaryNetworkFailureError:
            return QStringLiteral("offline");
        default:
            return error.description();
        }
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace Corvane::LocalServerFailure
