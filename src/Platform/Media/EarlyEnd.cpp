#include "Platform/Media/EarlyEnd.h"

#include <algorithm>

namespace Corvane {

namespace {

// A file that reaches this close to its declared end is whole: containers
// round their lengths and codecs pad their last frame by far less than half
// a second. A declared length is read from the header or index, never
// estimated, so the share of a long file's length that may be missing is
// small too (5 s of 3 hours).
constexpr double kSlackSeconds = 0.5;
constexpr double kSlackFraction = 0.0005;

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
