/*
 * Parses the id before touching the store, then fetches by equality on it; an exception from the
 * fetch becomes a log line and null, so callers need a single null check.
 */
#include "Corvane/Screens/Library/StoredTranscript.h"

#include "Models/Transcript.h"
#include "Platform/CorvaneError.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"

namespace Corvane {

std::shared_ptr<Transcript> storedTranscript(ModelContext &context, const QString &transcriptId, const Logger &log,
                                             QStringView what)
{
    const std::optional<QUuid> id = parseUuid(transcriptId);
    // Text that is no UUID ends here, with no query and no log line.
    if (!id)
        return nullptr;
    try {
        const auto found = context.fetch<Transcript>({Transcript::Keys::id == *id, {}, {}, {}});
        return found.empty() ? nullptr : found.front();
    } catch (const std::exception &error) {
        log.error(u"Transcript %1 could not be read to %2: %3", pub(transcriptId), pub(what.toString()),
                  pub(errorDescription(error)));
        return nullptr;
    }
}

} // namespace Corvane
