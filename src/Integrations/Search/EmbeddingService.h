#pragma once

// The semantic index of the library: one SegmentEmbedding row per segment and
// model version, and queries that return the segments most similar to a text.
// Main thread only; works through one model context.
//
// indexSegments(): one call is one batch, saved once. A segment that already
// has a row of the current version is skipped (also when an overlapping call
// stored it meanwhile: the row is unique per segment and version, so a second
// one is never stored). Segments that are deleted or belong to no transcript
// are not indexed (their hits could never open). An embedding failure skips
// the segment (logged; a later call retries it). The vectors of a provider
// that hands out its computation are made on a worker thread; the rows are
// inserted and saved here, once every vector is there. A failed save discards
// the unsaved work of the context (rows that stayed pending would be stored
// by some later, unrelated save, and a later call would take them for
// stored), is logged and throws its StoreError. Cancellation (CancelledError)
// is checked before each segment and while embedding; a cancelled call
// leaves nothing in the context.
//
// query(): trims the text (blank: no hits, the provider is not asked), embeds
// it (its failure reaches the caller), scores every row of the current model
// version by cosine similarity in double precision (a row of another length
// is skipped, a score that is not finite counts as 0), and returns the best
// `limit` hits, equal scores in stored order. Rows whose segment is gone or
// has no transcript are skipped, so every hit opens. Store failures are
// logged and give no hits. The vectors are read into memory by the first
// query and kept there, following the store's changes (StoredVectorMatrix):
// about 2 KB per segment for 512-component vectors.

#include "Integrations/Search/SearchHit.h"
#include "Platform/Cancellation.h"
#include "Platform/Store/PersistentIdentifier.h"

#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <memory>
#include <set>
#include <vector>

namespace Corvane {

class EmbeddingProvider;
class ModelContext;
class Segment;
class StoredVectorMatrix;

class EmbeddingService
{
public:
    EmbeddingService(std::shared_ptr<EmbeddingProvider> provider, ModelContext &context);
    ~EmbeddingService();

    QString modelVersion() const;
    EmbeddingProvider &provider() const { return *m_provider; }
    ModelContext &context() const { return m_context; }

    QCoro::Task<void> indexSegments(std::vector<std::shared_ptr<Segment>> segments, CancellationToken token = {});
    QCoro::Task<std::vector<SearchHit>> query(QString text, int limit, CancellationToken token = {});

    // Rows of the current model version; 0 when the store fails.
    qint64 indexedCount();
    // Every stored segment; 0 when the store fails.
    qint64 totalSegmentCount();
    // Every stored segment, for a full re-index; empty when the store fails.
    std::vector<std::shared_ptr<Segment>> allSegments();
    // The same segments by identity only, in the same order: a large library
    // is listed without reading every segment at once, and each chunk of a
    // re-index reads its own (segment()). Empty when the store fails.
    std::vector<PersistentIdentifier> allSegmentIdentifiers();
    // The segment with this identity; null when it is gone or unreadable.
    std::shared_ptr<Segment> segment(const PersistentIdentifier &id);

    // Cosine similarity in double precision; 0 when either vector has no
    // length or the result is not finite.
    static double cosine(const std::vector<float> &a, const std::vector<float> &b);

private:
    bool hasRow(const QUuid &segmentID, const QString &version);
    // The segments of `segmentIDs` that have a row of `version`, in one query.
    std::set<QUuid> segmentsWithRows(const std::vector<QUuid> &segmentIDs, const QString &version);

    std::shared_ptr<EmbeddingProvider> m_provider;
    ModelContext &m_context;
    std::unique_ptr<StoredVectorMatrix> m_vectors;
};

} // namespace Corvane
