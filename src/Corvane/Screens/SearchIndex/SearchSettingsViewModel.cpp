/*
 * Backs the search settings pane: the automatic indexing switch, the model label, the index counts
 * and a rebuild that can be cancelled. reindex lists the segment identifiers and starts rebuild, a
 * static coroutine that works through them in chunks and reports back through a QPointer. After
 * each completed chunk, missing asks the store what was really saved, and failures and progress
 * follow from that answer. finishReindex closes a run and reads the counts again.
 */
#include "Corvane/Screens/SearchIndex/SearchSettingsViewModel.h"

#include "Corvane/Pipeline/PipelineSettings.h"
#include "Integrations/Search/EmbeddingService.h"
#include "Models/Segment.h"
#include "Models/SegmentEmbedding.h"
#include "Platform/CorvaneError.h"
#include "Platform/SerialService.h"
#include "Platform/Store/FetchDescriptor.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"
#include "Platform/UserDefaults.h"

#include <QPointer>

namespace Corvane {

SearchSettingsViewModel::SearchSettingsViewModel(EmbeddingService &service, UserDefaults &defaults, QObject *parent)
    : ViewModel(parent)
    , m_service(service)
    , m_defaults(defaults)
    , m_log(Logger::make(QStringLiteral("SearchSettingsViewModel")))
{
    refreshCounts();
}

// The token reaches a rebuild that is still suspended; it then leaves its loop without touching
// this object.
SearchSettingsViewModel::~SearchSettingsViewModel()
{
    if (m_cancel)
        m_cancel->cancel();
}

bool SearchSettingsViewModel::autoIndexEnabled() const
{
    return m_defaults.value(PipelineSettings::embeddingAutoIndex);
}

void SearchSettingsViewModel::setAutoIndexEnabled(bool value)
{
    // An absent key reads as its default, so the value alone cannot show whether a choice was ever
    // stored. Setting true while the default true applies still writes it, and the choice then no
    // longer depends on the default.
    if (value == autoIndexEnabled() && m_defaults.contains(PipelineSettings::embeddingAutoIndex))
        return;
    m_defaults.setValue(PipelineSettings::embeddingAutoIndex, value);
    Q_EMIT autoIndexChanged();
}

// The first test takes any version with that prefix, the second an exact name: "fake-hash-v2"
// would be shown as it is.
QString SearchSettingsViewModel::modelLabel(const QString &modelVersion)
{
    if (modelVersion.startsWith(QLatin1String("nl-embedding-")))
        return QStringLiteral("Apple NaturalLanguage · 512-dim");
    if (modelVersion == QLatin1String("fake-hash-v1"))
        return QStringLiteral("Demo (Fake) · 16-dim");
    return modelVersion;
}

QString SearchSettingsViewModel::modelLabel() const
{
    return modelLabel(m_service.modelVersion());
}

QString SearchSettingsViewModel::indexStatusText() const
{
    return QStringLiteral("%1 of %2").arg(m_indexed).arg(m_total);
}

// Both counts share one signal, sent after both are stored, so a reader of indexStatusText never
// sees a new count beside an old one.
void SearchSettingsViewModel::refreshCounts()
{
    const int indexed = int(m_service.indexedCount());
    const int total = int(m_service.totalSegmentCount());
    if (indexed == m_indexed && total == m_total)
        return;
    m_indexed = indexed;
    m_total = total;
    Q_EMIT countsChanged();
}

void SearchSettingsViewModel::setProgress(double value)
{
    if (value == m_progress)
        return;
    m_progress = value;
    Q_EMIT reindexProgressChanged();
}

void SearchSettingsViewModel::setFailed(int value)
{
    if (value == m_failed)
        return;
    m_failed = value;
    Q_EMIT failedSegmentCountChanged();
}

void SearchSettingsViewModel::reindex()
{
    if (m_reindexing)
        return;
    // Set before the first signal, so that a slot calling reindex again returns at the test above.
    m_reindexing = true;
    Q_EMIT reindexingChanged();
    setProgress(0);
    setFailed(0);
    // Identities only: reading 100 000 segments at once would hold the
    // window for a noticeable moment; each chunk reads its own.
    auto segments = m_service.allSegmentIdentifiers();
    if (segments.empty()) {
        m_log.info(u"Reindex skipped: vault has no segments.");
        finishReindex();
        return;
    }
    m_cancel.emplace();
    // rebuild follows m_cancel's token, the one cancelReindex acts on, and ignores the token
    // passed to the lambda. The identifier list is moved out, so the lambda is good for a single
    // call.
    follow([self = QPointer(this), &service = m_service, segments = std::move(segments), token = m_cancel->token()](
               CancellationToken) mutable { return rebuild(self, service, std::move(segments), token); });
}

void SearchSettingsViewModel::cancelReindex()
{
    if (m_cancel)
        m_cancel->cancel();
}

// Deleted and null segments are not missing: in a chunk of 200 with 5 deleted and 190 stored, 195
// ids remain and 5 are reported. Embeddings of another model version do not count as stored.
int SearchSettingsViewModel::missing(EmbeddingService &service, const std::vector<std::shared_ptr<Segment>> &chunk)
{
    std::vector<QUuid> ids;
    ids.reserve(chunk.size());
    for (const auto &segment : chunk) {
        if (segment && !segment->isDeleted())
            ids.push_back(segment->id());
    }
    FetchDescriptor<SegmentEmbedding> stored;
    stored.predicate = isIn(SegmentEmbedding::Keys::segmentID, ids)
        && SegmentEmbedding::Keys::modelVersion == service.modelVersion();
    // The minimum keeps the result from going below zero if there are more matching rows than ids:
    // 3 ids and 4 rows give 0.
    return int(ids.size() - std::min<qint64>(qint64(ids.size()), service.context().fetchCount(stored)));
}

// Static, with self tested after the waits, because the pane can go away during one. 450 segments
// make chunks of 200, 200 and 50. An ordinary error does not end the run; the next chunk is still
// tried.
QCoro::Task<void> SearchSettingsViewModel::rebuild(QPointer<SearchSettingsViewModel> self, EmbeddingService &service,
                                                   std::vector<PersistentIdentifier> segments, CancellationToken token)
{
    const auto total = segments.size();
    int failed = 0;
    for (std::size_t start = 0; start < total; start += chunkSize) {
        // The window draws and takes input between chunks, even when the
        // embedding itself never waits.
        co_await yieldToEventLoop();
        if (token.isCancelled() || !self)
            break;
        const std::size_t end = std::min(start + chunkSize, total);
        // A segment deleted since the list was made reads as null, which the
        // service passes over.
        std::vector<std::shared_ptr<Segment>> chunk;
        chunk.reserve(end - start);
        for (std::size_t i = start; i < end; ++i)
            chunk.push_back(service.segment(segments[i]));
        bool cancelled = false;
        try {
            auto indexing = service.indexSegments(chunk, token);
            co_await std::move(indexing);
        } catch (const CancelledError &) {
            cancelled = true;
        } catch (const std::exception &error) {
            if (self)
                self->m_log.error(u"Reindex chunk failed: %1", pub(errorDescription(error)));
        }
        // Leaves before the count below, so segments skipped by a cancel are not reported as
        // failures.
        if (cancelled || !self)
            break;
        // What the chunk did not store (an embedding or the save failed) is
        // counted, never passed over as indexed.
        int notStored = 0;
        try {
            notStored = missing(service, chunk);
        } catch (const std::exception &error) {
            self->m_log.error(u"Reindex could not check chunk: %1", pub(errorDescription(error)));
            // Without an answer from the store the whole chunk counts as failed, even if part of
            // it was saved.
            notStored = int(chunk.size());
        }
        failed += notStored;
        self->setFailed(failed);
        // With 10 of 450 failing in the first chunk, progress goes to 190/450 and ends at 440/450.
        // A chunk adds at most its own size to failed, so the unsigned subtraction cannot wrap.
        self->setProgress(double(end - std::size_t(failed)) / double(total));
        Q_EMIT self->chunkIndexed(int(chunk.size()));
    }
    if (self)
        self->finishReindex();
}

// Also ends a run that had no segments. The source is dropped before the signal, so a rebuild
// started from a slot keeps its new one.
void SearchSettingsViewModel::finishReindex()
{
    m_cancel.reset();
    if (m_reindexing) {
        m_reindexing = false;
        Q_EMIT reindexingChanged();
    }
    if (m_failed > 0)
        m_log.error(u"Reindex left %1 segment(s) unindexed", pub(m_failed));
    refreshCounts();
    // The counts the pane shows once the rebuild is over, however it ended.
    m_log.info(u"Reindex ended with %1 segments indexed", pub(indexStatusText()));
}

} // namespace Corvane

#include "moc_SearchSettingsViewModel.cpp"
