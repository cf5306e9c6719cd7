#pragma once

// The search pane: automatic indexing of new transcripts
// ("ai.embedding.autoIndex", on when absent), the embedding model's label,
// how many segments carry an embedding of it ("<indexed> of <total>"), and a
// rebuild of the index over the whole library in chunks of 200 with its
// progress and Cancel.
//
// A rebuild adds the missing embeddings and deletes nothing. A chunk whose
// segments could not all be indexed (the embedding failed, the save failed,
// the chunk threw) counts its missing segments as failed: the progress moves
// only over what was indexed, so it never reaches the end over failures, and
// the pane says how many failed. Cancel stops before the next chunk (or
// within the running one); chunks already saved stay indexed. Leaving the
// pane cancels a running rebuild the same way. The counts are read when the
// pane is made or shown and after every rebuild. Main thread.

#include "Platform/Cancellation.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/PersistentIdentifier.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

namespace Corvane {

class EmbeddingService;
class Segment;
class UserDefaults;

class SearchSettingsViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the app")
    Q_PROPERTY(bool autoIndexEnabled READ autoIndexEnabled WRITE setAutoIndexEnabled NOTIFY autoIndexChanged FINAL)
    Q_PROPERTY(QString modelLabel READ modelLabel CONSTANT FINAL)
    Q_PROPERTY(int indexedSegmentCount READ indexedSegmentCount NOTIFY countsChanged FINAL)
    Q_PROPERTY(int totalSegmentCount READ totalSegmentCount NOTIFY countsChanged FINAL)
    Q_PROPERTY(QString indexStatusText READ indexStatusText NOTIFY countsChanged FINAL)
    Q_PROPERTY(bool reindexing READ isReindexing NOTIFY reindexingChanged FINAL)
    Q_PROPERTY(double reindexProgress READ reindexProgress NOTIFY reindexProgressChanged FINAL)
    // Segments the last rebuild could not index (0 while none failed).
    Q_PROPERTY(int failedSegmentCount READ failedSegmentCount NOTIFY failedSegmentCountChanged FINAL)

public:
    static constexpr int chunkSize = 200;

    SearchSettingsViewModel(EmbeddingService &service, UserDefaults &defaults, QObject *parent = nullptr);
    ~SearchSettingsViewModel() override;

    bool autoIndexEnabled() const;
    void setAutoIndexEnabled(bool value);
    QString modelLabel() const;
    int indexedSegmentCount() const { return m_indexed; }
    int totalSegmentCount() const { return m_total; }
    QString indexStatusText() const;
    bool isReindexing() const { return m_reindexing; }
    double reindexProgress() const { return m_progress; }
    int failedSegmentCount() const { return m_failed; }

    Q_INVOKABLE void refreshCounts();
    // Starts a rebuild; does nothing while one runs.
    Q_INVOKABLE void reindex();
    Q_INVOKABLE void cancelReindex();

    // The label of an embedding model version.
    static QString modelLabel(const QString &modelVersion);

Q_SIGNALS:
    void autoIndexChanged();
    void countsChanged();
    void reindexingChanged();
    void reindexProgressChanged();
    void failedSegmentCountChanged();
    // A chunk was handed over (its size): for tests and the bench.
    void chunkIndexed(int size);

private:
    static QCoro::Task<void> rebuild(QPointer<SearchSettingsViewModel> self, EmbeddingService &service,
                                     std::vector<PersistentIdentifier> segments, CancellationToken token);
    // Segments of `chunk` without an embedding of the current version.
    static int missing(EmbeddingService &service, const std::vector<std::shared_ptr<Segment>> &chunk);
    void setProgress(double value);
    void setFailed(int value);
    void finishReindex();

    EmbeddingService &m_service;
    UserDefaults &m_defaults;
    Logger m_log;
    int m_indexed = 0;
    int m_total = 0;
    bool m_reindexing = false;
    double m_progress = 0;
    int m_failed = 0;
    std::optional<CancellationSource> m_cancel;
};

} // namespace Corvane
