#pragma once

#include "Platform/Speech/SpeechSegment.h"

#include <QStringList>

namespace Corvane::Testing {

// Every segment's text of a run, in order, joined with spaces: what a
// transcript of the file says.
inline QString speechResultText(const QList<SpeechResult> &results)
{
    QStringList parts;
    for (const SpeechResult &result : results)
        for (const SpeechSegment &segment : result.segments)
            parts << segment.text.trimmed();
    return parts.join(QLatin1Char(' '));
}

} // namespace Corvane::Testing
