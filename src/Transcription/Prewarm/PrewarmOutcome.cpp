/*
 * Renders a prewarm outcome as one short text by trying its alternatives in turn.
 */
#include "Transcription/Prewarm/PrewarmOutcome.h"

namespace Corvane {

QString PrewarmOutcome::text() const
{
    // Three decimals: 1500 ms gives "success(1.500s)".
    if (const auto *success = as<Success>())
        return QStringLiteral("success(%1s)").arg(std::chrono::duration<double>(success->elapsed).count(), 0, 'f', 3);
    if (const auto *skipped = as<SkippedDueTo>())
        return QStringLiteral("skippedDueTo(%1)").arg(rawValue(skipped->reason));
    if (const auto *failed = as<Failed>())
        return QStringLiteral("failed(%1)").arg(failed->error.message);
    // AlreadyWarm is the one alternative left here.
    return QStringLiteral("alreadyWarm");
}

} // namespace Corvane
