#include "Platform/Media/EarlyEnd.h"

#include <algorithm>

namespace Corvane {

namespace {

// A file that reaches this close to its declared end is whole.
constexpr double kSlackSeconds = 0.5;
constexpr double kSlackFraction = 0.005;

} // namespace

bool EarlyEnd::fallsShort(double readableSeconds, double declaredSeconds, double allowedShortfall)
{
    return declaredSeconds - readableSeconds
        > std::max({kSlackSeconds, declaredSeconds * kSlackFraction, allowedShortfall});
}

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
