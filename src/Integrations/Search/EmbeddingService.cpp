#include "Integrations/Search/EmbeddingService.h"

#include "Integrations/Search/SegmentHitResolver.h"
#include "Models/Segment.h"
#include "Models/SegmentEmbedding.h"
#include "Models/Transcript.h"
#include "Platform/Embeddings/EmbeddingError.h"
#include "Platform/Embeddings/EmbeddingProvider.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/SqliteDatabase.h"
#include "Platform/Store/StoreError.h"
#include "Platform/TextFormat.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace Corvane {

namespace {

const Logger &log()
{
    static const Logger logger = Logger::make(QStringLiteral("EmbeddingService"));
    return logger;
}

// Cosine of a query and a stored little-endian float32 vector, without
// decoding the blob into a vector first.
double cosineWithBlob(const std::vector<float> &query, double queryNorm, const QByteArray &blob)
{
    const auto *bytes = reinterpret_cast<const uchar *>(blob.constData());
    double dot = 0.0;
    double stored = 0.0;
    for (size_t i = 0; i < query.size(); ++i) {
        const double v = qFromLittleEndian<float>(bytes + i * 4);
        dot += double(query[i]) * v;
        stored += v * v;
    }
    const double d = queryNorm * std::sqrt(stored);
    const double score = d > 0.0 ? dot / d : 0.0;
    return std::isfinite(score) ? score : 0.0;
}

} // namespace

EmbeddingService::EmbeddingService(std::shared_ptr<EmbeddingProvider> provider, ModelContext &context)
    : m_provider(std::move(provider))
    , m_context(context)
{
}

QString EmbeddingService::modelVersion() const
{
    return m_provider->modelVersion();
}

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
    const double score = d > 0.0 ? dot / d : 0.0;
    return std::isfinite(score) ? score : 0.0;
}

bool EmbeddingService::hasRow(const QUuid &segmentID, const QString &version)
{
    try {
        FetchDescriptor<SegmentEmbedding> existing;
        existing.predicate = SegmentEmbedding::Keys::segmentID == segmentID
            && SegmentEmbedding::Keys::modelVersion == version;
        existing.fetchLimit = 1;
        return !m_context.fetch(existing).empty();
    } catch (const StoreError &error) {
        log().error(u"indexSegments idempotency check failed for segment %1: %2. Proceeding with embed.",
                    pub(uuidText(segmentID)), pub(error.message()));
        return false;
    }
}

QCoro::Task<void> EmbeddingService::indexSegments(std::vector<std::shared_ptr<Segment>> segments,
                                                  CancellationToken token)
{
    const QString version = m_provider->modelVersion();
    for (const auto &segment : segments) {
        token.throwIfCancelled();
        if (!segment || segment->isDeleted())
            continue;
        const auto transcript = segment->transcript();
        if (!transcript || transcript->isDeleted())
            continue;
        const QUuid segmentID = segment->id();
        if (hasRow(segmentID, version))
            continue;
        std::vector<float> vector;
        try {
            auto embedding = m_provider->embed(segment->text());
            vector = co_await std::move(embedding);
        } catch (const CancelledError &) {
            throw;
        } catch (const std::exception &error) {
            const auto *known = dynamic_cast<const CorvaneError *>(&error);
            log().error(u"indexSegments embed failed for segment %1: %2", pub(uuidText(segmentID)),
                        pub(known ? known->message() : QString::fromUtf8(error.what())));
            continue;
        }
        token.throwIfCancelled();
        // Another call may have stored this segment while we waited.
        if (segment->isDeleted() || hasRow(segmentID, version))
            continue;
        m_context.insert(SegmentEmbedding::make(QUuid::createUuid(), segmentID, transcript->id(),
                                                SegmentEmbedding::encodeVector(vector), version,
                                                QDateTime::currentDateTimeUtc()));
    }
    try {
        m_context.save();
    } catch (const StoreError &error) {
        log().error(u"indexSegments save failed: %1. Indexed rows for this batch may be lost.", pub(error.message()));
    }
}

QCoro::Task<std::vector<SearchHit>> EmbeddingService::query(QString text, int limit, CancellationToken token)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        co_return std::vector<SearchHit>{};
    auto embedding = m_provider->embed(trimmed);
    const std::vector<float> queryVector = co_await std::move(embedding);
    token.throwIfCancelled();

    double queryNorm = 0.0;
    for (const float component : queryVector)
        queryNorm += double(component) * double(component);
    queryNorm = std::sqrt(queryNorm);

    struct Scored
    {
        qint64 row;
        double score;
    };
    std::vector<Scored> scored;
    auto &database = m_context.container().database();
    try {
        // Every row of this model version is a candidate: a linear scan that
        // reads one blob at a time (the whole index never sits in memory) and
        // looks up identifiers only for the rows that are kept.
        auto &rows = database.prepared(
            QStringLiteral(R"(SELECT "_pk", "vector" FROM "SegmentEmbedding" WHERE "modelVersion" = ?)"));
        rows.bind(1, m_provider->modelVersion());
        const qsizetype expectedBytes = qsizetype(queryVector.size()) * 4;
        while (rows.step()) {
            const SqlValue value = rows.column(1);
            const auto *blob = std::get_if<QByteArray>(&value);
            if (!blob || blob->size() / 4 * 4 != expectedBytes || queryVector.empty())
                continue;
            scored.push_back({rows.columnInt(0), cosineWithBlob(queryVector, queryNorm, *blob)});
        }
        rows.reset();
    } catch (const SqliteError &error) {
        log().error(u"query() embedding fetch failed: %1. Returning no hits.", pub(error.message()));
        co_return std::vector<SearchHit>{};
    }
    std::stable_sort(scored.begin(), scored.end(), [](const Scored &a, const Scored &b) { return a.score > b.score; });

    std::vector<SearchHit> hits;
    for (const auto &candidate : scored) {
        if (int(hits.size()) >= limit)
            break;
        QUuid segmentID;
        try {
            const auto ids = database.query(
                QStringLiteral(R"(SELECT "segmentID" FROM "SegmentEmbedding" WHERE "_pk" = ?)"), {candidate.row});
            const auto *text = ids.empty() ? nullptr : std::get_if<QString>(&ids.front().front());
            if (!text)
                continue;
            segmentID = QUuid::fromString(*text);
            FetchDescriptor<Segment> bySegment;
            bySegment.predicate = Segment::Keys::id == segmentID;
            bySegment.fetchLimit = 1;
            const auto found = m_context.fetch(bySegment);
            if (const auto hit = hitForSegment(found.empty() ? nullptr : found.front(), candidate.score))
                hits.push_back(*hit);
        } catch (const CorvaneError &error) {
            log().error(u"query() per-hit Segment fetch failed for %1: %2. Hit skipped.", pub(uuidText(segmentID)),
                        pub(error.message()));
        }
    }
    co_return hits;
}

qint64 EmbeddingService::indexedCount()
{
    try {
        const auto rows = m_context.container().database().query(
            QStringLiteral(R"(SELECT count(*) FROM "SegmentEmbedding" WHERE "modelVersion" = ?)"),
            {m_provider->modelVersion()});
        return rows.empty() ? 0 : std::get<qint64>(rows.front().front());
    } catch (const SqliteError &error) {
        log().error(u"indexedCount() fetch failed: %1. Returning 0.", pub(error.message()));
        return 0;
    }
}

qint64 EmbeddingService::totalSegmentCount()
{
    try {
        return m_context.fetchCount(FetchDescriptor<Segment>{});
    } catch (const StoreError &error) {
        log().error(u"totalSegmentCount() fetch failed: %1. Returning 0.", pub(error.message()));
        return 0;
    }
}

std::vector<std::shared_ptr<Segment>> EmbeddingService::allSegments()
{
    try {
        return m_context.fetch(FetchDescriptor<Segment>{});
    } catch (const StoreError &error) {
        log().error(u"allSegments() fetch failed: %1. Returning empty list — Reindex-All will be a no-op.",
                    pub(error.message()));
        return {};
    }
}

} // namespace Corvane
