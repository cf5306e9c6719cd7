#include "Platform/Media/EarlyEnd.h"

namespace Corvane {

QString EarlyEnd::describe() const
{
    if (declaredSeconds)
        return QStringLiteral("The audio file ends early: only %1 s of its %2 s could be read.")
            .arg(readableSeconds, 0, 'f', 1)
            .arg(*declaredSeconds, 0, 'f', 1);
    return QStringLiteral("The audio file ends early, in the middle of its data: %1 s could be read.")
        .arg(readableSeconds, 0, 'f', 1);
}

} // namespace Corvane
