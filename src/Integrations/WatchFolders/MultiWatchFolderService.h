#pragma once

// Keeps one folder watcher running per enabled watched folder and merges
// their reports into one stream, each tagged with its folder's entry id.
// apply() brings the running watchers in line with a list at any time: a
// watcher belongs to an entry's id and folder path, so an entry whose path
// changed watches its new folder. At start-up drainSpool() imports what the
// watch helper found while the application was closed.
//
// Lives on the thread that makes it; apply and stopAll never suspend, so two
// calls cannot interleave and no entry ever gets two watchers.

#include "Integrations/WatchFolders/SpoolDrainReport.h"
#include "Integrations/WatchFolders/SpoolIngestOutcome.h"
#include "Integrations/WatchFolders/TaggedWatchFolderEvent.h"
#include "Integrations/WatchFolders/WatchSpoolReader.h"
#include "Integrations/WatchFolders/WatchedFolderEntry.h"
#include "Platform/AsyncChannel.h"
#include "Platform/Cancellation.h"
#include "Platform/Logging/Logger.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QObject>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace Corvane {

class WatchFolderService;

class MultiWatchFolderService : public QObject
{
    Q_OBJECT

public:
    // Did the library already store this file (by source path or content)?
    using AlreadyIngested = std::function<QCoro::Task<bool>(QUrl)>;
    // Imports one file with its folder's destination subfolder; awaited until
    // the recording is stored or the import failed. One at a time.
    using Ingest = std::function<QCoro::Task<SpoolIngestOutcome>(QUrl, std::optional<QString>)>;

    explicit MultiWatchFolderService(QObject *parent = nullptr);
    ~MultiWatchFolderService() override;

    AsyncChannel<TaggedWatchFolderEvent> events() const { return m_events; }

    void start(const QList<WatchedFolderEntry> &folders) { apply(folders); }
    // Watches exactly the enabled entries; a folder that cannot be watched is
    // logged and retried at the next apply. A watcher whose folder went away
    // watches it again by itself once it is back (and at the next apply).
    void apply(const QList<WatchedFolderEntry> &folders);
    void stopAll();
    // The folders watched now.
    int activeFolderCount() const;
    bool isWatching(const QUuid &id) const;
    // An enabled entry of the last apply whose folder is not watched now
    // (gone, or the watch could not start).
    bool isUnwatched(const QUuid &id) const { return m_wanted.contains(id) && !isWatching(id); }

Q_SIGNALS:
    // A folder's watch began or ended.
    void watchingChanged();

public:

    // Imports each spool entry whose file still lies in its entry's folder
    // with an importable extension and is not in the library yet, one after
    // the other, and consumes the entry once handled (an entry whose import
    // failed stays for the next launch). `relocationFolders` are where the
    // import moves files before it transcribes them (the vault's "source"
    // folder): a failed import that moved its file rewrites its entry to
    // point there, and an entry's file in one of them is trusted like one in
    // its watched folder, so the next launch imports the moved file. Returns
    // the files that could not be imported (failed, or moved and gone since),
    // for the user to be told. Never throws.
    QCoro::Task<SpoolDrainReport> drainSpool(WatchSpoolReader reader, QList<WatchedFolderEntry> folders,
                                             AlreadyIngested isAlreadyIngested, Ingest ingest,
                                             QStringList relocationFolders = {});

private:
    struct Running
    {
        QString folderPath;
        std::unique_ptr<WatchFolderService> watcher;
        CancellationSource forwarding;
    };

    void startWatcher(const WatchedFolderEntry &entry);
    void stopWatcher(const QUuid &id);
    static QCoro::Task<void> forward(AsyncChannel<WatchFolderEvent> source, AsyncChannel<TaggedWatchFolderEvent> sink,
                                     QUuid id, CancellationToken token);

    AsyncChannel<TaggedWatchFolderEvent> m_events;
    std::map<QUuid, Running> m_watchers;
    std::set<QUuid> m_wanted;
    Logger m_log;
};

} // namespace Corvane
