/*
 * Fails every translation batch, even an empty one, with one fixed reason.
 */
#include "Translation/UnavailableTranslationSession.h"

#include "Translation/TranslationError.h"

namespace Corvane {

QString UnavailableTranslationSession::reason()
{
    return QStringLiteral("no on-device translation engine is available on this system");
}

QCoro::Task<QList<OnDeviceTranslationSession::Response>> UnavailableTranslationSession::translations(
    QList<Request> requests)
{
    Q_UNUSED(requests);
    throw TranslationError::providerUnavailable(reason());
    // Never reached, but it makes this a coroutine, so the throw surfaces at the await.
    co_return QList<Response>{};
}

} // namespace Corvane
