/*
 * Turns segment texts into stored vectors and ranks those vectors against a query text. Indexing
 * picks the segments without a row for the current model version, waits for their vectors, then
 * inserts and saves the rows without waiting again. A query embeds its text, brings the in-memory
 * matrix up to date, scores its rows, and looks up segments from the best score down until the
 * limit is reached. Both give up the thread while they wait, so what they read earlier may be
 * stale afterwards; this is why stored rows are looked up twice.
 */
#include "Integrations/Search/EmbeddingService.h"

#include "Integrations/Search/SegmentHitResolver.h"
#include "Integrations/Search/StoredVectorMatrix.h"
#include "Models/Segment.h"
#include "Models/SegmentEmbedding.h"
#include "Models/Transcript.h"
#include "Platform/CorvaneError.h"
#include "Platform/Embeddings/EmbeddingError.h"
#include "Platform/Embeddings/EmbeddingProvider.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/SqliteDatabase.h"
#include "Platform/Store/StoreError.h"
#include "Platform/TextFormat.h"
#include "Platform/Worker.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <set>

namespace Corvane {

namespace {

const Logger &embeddingServiceLog()
{
    static const Logger logger = Logger::make(QStringLiteral("EmbeddingService"));
    return logger;
}

} // namespace

// The matrix starts out empty and is filled by the first query that needs it. The context is held
// by reference and must outlive the service.
EmbeddingService::EmbeddingService(std::shared_ptr<EmbeddingProvider> provider, ModelContext &context)
    : m_provider(std::move(provider))
    , m_context(context)
    , m_vectors(std::make_unique<StoredVectorMatrix>())
{
}

// Defined here because the header only forward-declares StoredVectorMatrix, and the unique_ptr
// needs the complete type to delete it.
EmbeddingService::~EmbeddingService() = default;

QString EmbeddingService::modelVersion() const
{
    return m_provider->modelVersion();
}

// Divides the dot product by the product of the two lengths. For (3, 4) and (4, 3) that is 24 / (5
// * 5) = 0.96. Vectors of different sizes, or empty ones, score 0.
double EmbeddingService::cosine(const std::vector<float> &a, const std::vector<float> &b)
{
    if (a.size() != b.size() || a.empty())
        return 0.0;
    double dot = 0.0, aa = 0.0, bb = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        dot += double(a[i]) * double(b[i]);
        aa += double(a[i]) * double(a[i]);
        bb += double(b[i]) * double(b[i]);
    }
    const double d = std::sqrt(aa) * std::sqrt(bb);
    // A vector of zeros has length 0, and this test avoids dividing by it.
    const double score = d > 0.0 ? dot / d : 0.0;
    return std::isfinite(score) ? score : 0.0;
}

// A failed check answers false, so the segment is embedded rather than silently left out of the
// index.
bool EmbeddingService::hasRow(const QUuid &segmentID, const QString &version)
{
    try {
        FetchDescriptor<SegmentEmbedding> existing;
        existing.predicate = SegmentEmbedding::Keys::segmentID == segmentID
            && SegmentEmbedding::Keys::modelVersion == version;
        // One row is enough to know that the segment is indexed.
        existing.fetchLimit = 1;
        return !m_context.fetch(existing).empty();
    } catch (const StoreError &error) {
        embeddingServiceLog().error(
            u"indexSegments idempotency check failed for segment %1: %2. Proceeding with embed.",
            pub(uuidText(segmentID)), pub(error.message()));
        return false;
    }
}

// Falls back to one lookup per segment when the batch query fails, so one bad lookup does not
// decide for the whole batch.
std::set<QUuid> EmbeddingService::segmentsWithRows(const std::vector<QUuid> &segmentIDs, const QString &version)
{
    if (segmentIDs.empty())
        return {};
    try {
        FetchDescriptor<SegmentEmbedding> existing;
        existing.predicate = isIn(SegmentEmbedding::Keys::segmentID, segmentIDs)
            && SegmentEmbedding::Keys::modelVersion == version;
        std::set<QUuid> stored;
        for (const auto &row : m_context.fetch(existing))
            stored.insert(row->segmentID());
        return stored;
    } catch (const StoreError &) {
        // Asked one by one instead, each failure logged with its segment.
        std::set<QUuid> stored;
        for (const QUuid &id : segmentIDs) {
            if (hasRow(id, version))
                stored.insert(id);
        }
        return stored;
    }
}

namespace {

// One text's vector, or why it has none.
struct Embedded
{
    // Stays empty when failure is set, so failure has to be tested before the vector is used.
    std::vector<float> vector;
    std::optional<QString> failure;
};

// One segment on its way through a batch, with the text as it was when the batch was put together.
struct ToEmbed
{
    std::shared_ptr<Segment> segment;
    // Held for the batch: the segments of one transcript come together, and
    // while it is held each of them finds it in the context, not the store.
    std::shared_ptr<Transcript> transcript;
    QString text;
    Embedded embedded;
};

// Embeds every text with a plain computation on the calling thread: a
// failure stays with its text, cancellation stops at once.
std::vector<Embedded> computeAll(const EmbeddingProvider::Computation &compute, const QStringList &texts,
                                 const CancellationToken &token)
{
    std::vector<Embedded> results;
    results.reserve(std::size_t(texts.size()));
    for (const QString &text : texts) {
        token.throwIfCancelled();
        try {
            // Each text adds exactly one result, failed or not, so results line up with texts by
            // index.
            results.push_back(Embedded{compute(text), std::nullopt});
        } catch (const CancelledError &) {
            // Caught ahead of the general handler so that a cancellation cannot be recorded as the
            // failure of one text.
            throw;
        } catch (const std::exception &error) {
            results.push_back(Embedded{{}, errorDescription(error)});
        }
    }
    return results;
}

} // namespace

// The segments are taken by value because the coroutine still needs them after its caller has
// moved on.
QCoro::Task<void> EmbeddingService::indexSegments(std::vector<std::shared_ptr<Segment>> segments,
                                                  CancellationToken token)
{
    // Read once, so both lookups and the new rows use the same version even though the coroutine
    // waits in between.
    const QString version = m_provider->modelVersion();
    // What is stored already is asked once for the whole batch: one query per
    // segment kept the GUI thread busy for most of a large batch.
    std::vector<QUuid> ids;
    ids.reserve(segments.size());
    for (const auto &segment : segments) {
        if (segment && !segment->isDeleted())
            ids.push_back(segment->id());
    }
    const std::set<QUuid> stored = segmentsWithRows(ids, version);
    std::vector<ToEmbed> batch;
    for (const auto &segment : segments) {
        token.throwIfCancelled();
        // Null, deleted and already indexed segments drop out here, before any embedding work is
        // spent on them.
        if (!segment || segment->isDeleted() || stored.contains(segment->id()))
            continue;
        const auto transcript = segment->transcript();
        if (!transcript || transcript->isDeleted())
            continue;
        batch.push_back(ToEmbed{segment, transcript, segment->text(), {}});
    }
    if (batch.empty())
        co_return;

    // Nothing enters the context until every vector is there, so a batch that
    // is cancelled or fails leaves no unsaved rows behind for a later save.
    if (const auto compute = m_provider->computation()) {
        // Plain strings are collected for the worker, so the model objects stay on this thread.
        QStringList texts;
        texts.reserve(qsizetype(batch.size()));
        for (const auto &item : batch)
            texts << item.text;
        // The lambda owns its copies of the computation, texts and token, so it does not depend on
        // this coroutine's locals.
        auto embedding = runOnWorker(
            [compute, texts = std::move(texts), token] { return computeAll(compute, texts, token); });
        auto results = co_await std::move(embedding);
        // Results come back in batch order, so index i is the same segment on both sides.
        for (std::size_t i = 0; i < batch.size(); ++i)
            batch[i].embedded = std::move(results[i]);
    } else {
        // Without a computation to hand out, the provider is asked for one text at a time, and a
        // failure stays with its own item.
        for (auto &item : batch) {
            token.throwIfCancelled();
            try {
                auto embedding = m_provider->embed(item.text);
                item.embedded.vector = co_await std::move(embedding);
            } catch (const CancelledError &) {
                throw;
            } catch (const std::exception &error) {
                item.embedded.failure = errorDescription(error);
            }
        }
    }
    // The last cancellation check. From here to the save nothing is awaited, so no other call on
    // this thread can get between the second lookup and the inserts.
    token.throwIfCancelled();

    // Another call may have stored some of these segments while we waited.
    std::vector<QUuid> waited;
    waited.reserve(batch.size());
    for (const auto &item : batch)
        waited.push_back(item.segment->id());
    const std::set<QUuid> storedMeanwhile = segmentsWithRows(waited, version);
    bool inserted = false;
    for (const auto &item : batch) {
        const QUuid segmentID = item.segment->id();
        if (item.embedded.failure) {
            embeddingServiceLog().error(u"indexSegments embed failed for segment %1: %2", pub(uuidText(segmentID)),
                                        pub(*item.embedded.failure));
            continue;
        }
        // The segment may have been deleted, or indexed by another call, while the vectors were
        // being made.
        if (item.segment->isDeleted() || storedMeanwhile.contains(segmentID))
            continue;
        m_context.insert(SegmentEmbedding::make(QUuid::createUuid(), segmentID, item.transcript->id(),
                                                SegmentEmbedding::encodeVector(item.embedded.vector), version,
                                                QDateTime::currentDateTimeUtc()));
        inserted = true;
    }
    // Without new rows there is nothing to save, and the context's other pending changes are left
    // alone.
    if (!inserted)
        co_return;
    try {
        m_context.saveOrRollBack();
    } catch (const StoreError &error) {
        embeddingServiceLog().error(u"indexSegments save failed: %1. The batch's rows were discarded.",
                                    pub(error.message()));
        throw;
    }
}

// The text is taken by value because it must survive the waits. Rows are scored in memory first,
// and the store is then read only for candidates that may become hits.
QCoro::Task<std::vector<SearchHit>> EmbeddingService::query(QString text, int limit, CancellationToken token)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        co_return std::vector<SearchHit>{};
    auto embedding = m_provider->embed(trimmed);
    const std::vector<float> queryVector = co_await std::move(embedding);
    token.throwIfCancelled();
    // Tested after the embedding, so a provider failure reaches the caller even when the limit is
    // 0. Past this point the limit is positive, which the size arithmetic below relies on.
    if (queryVector.empty() || limit <= 0)
        co_return std::vector<SearchHit>{};

    auto &container = m_context.container();
    auto &database = container.database();
    const QString version = m_provider->modelVersion();
    const int dimensions = int(queryVector.size());
    std::vector<double> scores;
    try {
        // An in-memory store has no file for a second connection to open, so it skips the worker
        // and is read by refresh() below.
        if (!container.configuration().isStoredInMemoryOnly
            && m_vectors->needsFullLoad(database, version, dimensions)) {
            // Reading every vector of a large library takes a while: a worker
            // reads them through a connection of its own, and the window
            // stays responsive.
            auto load = runOnWorker([path = container.configuration().storePath, version, dimensions] {
                SqliteDatabase own(path, SqliteDatabase::OpenMode::existingOnly);
                return StoredVectorMatrix::read(own, version, dimensions);
            });
            StoredVectorMatrix::Snapshot snapshot = co_await std::move(load);
            // Checked before adopting, so a cancelled query leaves the kept matrix as it was.
            token.throwIfCancelled();
            m_vectors->adopt(std::move(snapshot));
        }
        // Every row of this model version is a candidate, scored in memory.
        m_vectors->refresh(database, version, dimensions);
        scores = m_vectors->matrix().scores(queryVector);
    } catch (const SqliteError &error) {
        embeddingServiceLog().error(u"query() embedding fetch failed: %1. Returning no hits.", pub(error.message()));
        co_return std::vector<SearchHit>{};
    }
    // Nothing is awaited after the scores were taken, so a row number means the same in scores and
    // in this matrix.
    const EmbeddingMatrix &matrix = m_vectors->matrix();

    // Best first, equal scores in stored order. Hits whose segment is gone
    // are skipped, so a few more candidates than hits are ordered at a time.
    std::vector<std::size_t> order(scores.size());
    // Row numbers are sorted instead of the scores, so each one still leads to its key.
    std::iota(order.begin(), order.end(), std::size_t(0));
    // The row number breaks ties, since partial_sort does not keep equal elements in order.
    const auto better = [&scores](std::size_t a, std::size_t b) {
        return scores[a] > scores[b] || (scores[a] == scores[b] && a < b);
    };
    // Everything before this index is in its final order; the rest is known only to rank no
    // better.
    std::size_t sorted = 0;
    std::vector<SearchHit> hits;
    for (std::size_t next = 0; next < order.size() && int(hits.size()) < limit; ++next) {
        if (next == sorted) {
            // With a limit of 10 the first 36 rows are ordered, and the next 36 only if those did
            // not give 10 hits. The cost of a full sort is avoided in the usual case.
            sorted = std::min(order.size(), sorted + std::size_t(limit) * 2 + 16);
            std::partial_sort(order.begin() + std::ptrdiff_t(next), order.begin() + std::ptrdiff_t(sorted), order.end(),
                              better);
        }
        const std::size_t row = order[next];
        QUuid segmentID;
        // The try block covers one candidate, so a failed lookup costs that hit and the loop goes
        // on.
        try {
            const auto ids = database.query(
                QStringLiteral(R"(SELECT "segmentID" FROM "SegmentEmbedding" WHERE "_pk" = ?)"), {matrix.key(row)});
            // No row, or a value that is not text, gives null here and the candidate is passed
            // over.
            const auto *text = ids.empty() ? nullptr : std::get_if<QString>(&ids.front().front());
            if (!text)
                continue;
            segmentID = QUuid::fromString(*text);
            FetchDescriptor<Segment> bySegment;
            bySegment.predicate = Segment::Keys::id == segmentID;
            bySegment.fetchLimit = 1;
            const auto found = m_context.fetch(bySegment);
            // A segment that is gone is passed as null and yields no hit, so the loop moves on to
            // the next best row.
            if (const auto hit = hitForSegment(found.empty() ? nullptr : found.front(), scores[row]))
                hits.push_back(*hit);
        } catch (const CorvaneError &error) {
            embeddingServiceLog().error(u"query() per-hit Segment fetch failed for %1: %2. Hit skipped.",
                                        pub(uuidText(segmentID)), pub(error.message()));
        }
    }
    co_return hits;
}

// Counts in the database itself, so no vector has to be read.
qint64 EmbeddingService::indexedCount()
{
    try {
        const auto rows = m_context.container().database().query(
            QStringLiteral(R"(SELECT count(*) FROM "SegmentEmbedding" WHERE "modelVersion" = ?)"),
            {m_provider->modelVersion()});
        return rows.empty() ? 0 : std::get<qint64>(rows.front().front());
    } catch (const SqliteError &error) {
        embeddingServiceLog().error(u"indexedCount() fetch failed: %1. Returning 0.", pub(error.message()));
        return 0;
    }
}

qint64 EmbeddingService::totalSegmentCount()
{
    try {
        return m_context.fetchCount(FetchDescriptor<Segment>{});
    } catch (const StoreError &error) {
        embeddingServiceLog().error(u"totalSegmentCount() fetch failed: %1. Returning 0.", pub(error.message()));
        return 0;
    }
}

// Loads all segments as objects; allSegmentIdentifiers() is the lighter choice for a large
// library.
std::vector<std::shared_ptr<Segment>> EmbeddingService::allSegments()
{
    try {
        return m_context.fetch(FetchDescriptor<Segment>{});
    } catch (const StoreError &error) {
        embeddingServiceLog().error(
            u"allSegments() fetch failed: %1. Returning empty list — Reindex-All will be a no-op.",
            pub(error.message()));
        return {};
    }
}

std::vector<PersistentIdentifier> EmbeddingService::allSegmentIdentifiers()
{
    try {
        return m_context.fetchIdentifiers(FetchDescriptor<Segment>{});
    } catch (const StoreError &error) {
        embeddingServiceLog().error(
            u"allSegments() fetch failed: %1. Returning empty list — Reindex-All will be a no-op.",
            pub(error.message()));
        return {};
    }
}

// A read failure is logged and becomes null, so callers have to test the result.
std::shared_ptr<Segment> EmbeddingService::segment(const PersistentIdentifier &id)
{
    try {
        return m_context.model<Segment>(id);
    } catch (const StoreError &error) {
        embeddingServiceLog().error(u"Segment %1 could not be read: %2", id.rowId, pub(error.message()));
        return nullptr;
    }
}

} // namespace Corvane
