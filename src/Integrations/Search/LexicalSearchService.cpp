/*
 * Answers substring searches through a folded text index kept in the store. Both searches trim the
 * query, build an index on the connection of the given context, and turn store failures into an
 * empty result. One returns the owner rows as they come from the index; the other loads each
 * matching segment and makes a hit of it. The service keeps no state, so the caller's context
 * decides where the reading happens.
 */
#include "Integrations/Search/LexicalSearchService.h"

#include "Integrations/Search/SegmentHitResolver.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Persistence/CorvaneSchemaV3.h"
#include "Persistence/CorvaneSchemaV4.h"
#include "Platform/Logging/Logger.h"
#include "Platform/SearchIndex/FoldedTextIndex.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/SqlNames.h"
#include "Platform/Store/SqliteDatabase.h"
#include "Platform/Store/StoreError.h"

namespace Corvane {

namespace {
const Logger &lexicalSearchServiceLog()
{
    static const Logger logger = Logger::make(QStringLiteral("LexicalSearchService"));
    return logger;
}
// Translations are found only through their source transcript.
FoldedTextIndex foldedIndex(ModelContext &context)
{
    // The index is built anew for each call, since it is bound to the connection of the context
    // passed in.
    return FoldedTextIndex(
        context.readConnection(), CorvaneSchemaV3::foldedTextTable(), CorvaneSchemaV4::trigramTable(),
        FoldedTextIndex::OwnerScope{Transcript::entity().name, rowIdName(), QStringLiteral("parentTranscriptID")});
}

} // namespace

std::vector<qint64> LexicalSearchService::transcriptsContaining(const QString &query, ModelContext &context,
                                                                const CancellationToken &token) const
{
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty())
        return {};
    token.throwIfCancelled();
    std::vector<qint64> owners;
    try {
        owners = foldedIndex(context).ownersContaining(trimmed);
    } catch (const std::exception &error) {
        // The two kinds of exception carry their text differently. Only the length of the query is
        // logged, not what the user typed.
        const auto *known = dynamic_cast<const CorvaneError *>(&error);
        lexicalSearchServiceLog().error(u"transcriptsContaining() failed for query length %1: %2. Returning none.",
                                        trimmed.size(),
                                        pub(known ? known->message() : QString::fromUtf8(error.what())));
        return {};
    }
    // Stands outside the try block, whose handler takes std::exception and could otherwise turn a
    // cancellation into an empty result.
    token.throwIfCancelled();
    return owners;
}

std::vector<SearchHit> LexicalSearchService::search(const QString &query, ModelContext &context, int limit,
                                                    const CancellationToken &token) const
{
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty() || limit <= 0)
        return {};
    token.throwIfCancelled();

    std::vector<SearchHit> hits;
    try {
        FoldedTextIndex index = foldedIndex(context);
        // The limit is applied to the matching rows, and the loop below keeps their order.
        const auto keys = index.keysContaining(trimmed, limit);
        const QString store = context.storeIdentifier();
        for (const qint64 key : keys) {
            // The index yields bare row numbers, so the store and entity name are added to form a
            // full identifier.
            const auto segment = context.model<Segment>(PersistentIdentifier{store, Segment::entity().name, key});
            // A segment that resolves to no hit is dropped without a replacement, so fewer hits
            // than the limit can come back.
            if (const auto hit = hitForSegment(segment, 1.0))
                hits.push_back(*hit);
        }
    } catch (const std::exception &error) {
        const auto *known = dynamic_cast<const CorvaneError *>(&error);
        lexicalSearchServiceLog().error(u"search() fetch failed for query length %1: %2. Returning no hits.",
                                        trimmed.size(),
                                        pub(known ? known->message() : QString::fromUtf8(error.what())));
        // Hits gathered before the failure are dropped too, so a partial list is not taken for a
        // full one.
        return {};
    }
    token.throwIfCancelled();
    return hits;
}

} // namespace Corvane
