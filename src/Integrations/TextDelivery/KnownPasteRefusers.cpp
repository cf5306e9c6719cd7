/*
 * Looks the identifier up in a set built on the first call; the optional is tested first, so an
 * absent one is never dereferenced.
 */
#include "Integrations/TextDelivery/KnownPasteRefusers.h"

#include <QSet>

namespace Corvane {

bool KnownPasteRefusers::contains(const std::optional<QString> &applicationID)
{
    static const QSet<QString> members = {
        QStringLiteral("xterm"), QStringLiteral("uxterm"),       QStringLiteral("urxvt"),
        QStringLiteral("rxvt"),  QStringLiteral("rxvt-unicode"), QStringLiteral("st"),
    };
    return applicationID && members.contains(*applicationID);
}

} // namespace Corvane
