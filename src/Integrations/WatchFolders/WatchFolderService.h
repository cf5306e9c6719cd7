#pragma once

// Watches one folder while the application runs and reports each importable
// audio or video file that arrives in it, once, on `events()`.
//
// Files present when watching starts are known and never reported (unless
// they leave and come back). A file is reported when it is complete: when its
// writer closes it or when it is renamed or moved into the folder, so a
// download under a temporary name is reported under its final one and a file
// still being copied is not reported half-written. Only the folder's own
// level counts; hidden names and unsupported extensions are ignored.
//
// A folder that goes away (renamed, deleted, unmounted) ends the watch but
// not the watcher: it watches the folder's parent for the folder to come
// back, and once it is back watches it again and reports the files that
// arrived meanwhile (what it knew before stays known). resume() tries at
// once, for a parent that could not be watched.
//
// Mounts bring no folder notices, so the watcher also follows the mount
// table: a folder that is a file system's root (a disk's mount point) is
// back only once a file system is mounted there again, never as the empty
// folder beneath (whose listing would make every file new again); a folder
// on a file system mounted again is looked for once more; and a file system
// mounted over a watched folder moves the watch onto it.
//
// Lives on the thread that makes it (normally the main thread); start, stop
// and drain run there one at a time.

#include "Integrations/WatchFolders/WatchFolderEvent.h"
#include "Platform/AsyncChannel.h"
#include "Platform/FileWatch/DirectoryWatch.h"
#include "Platform/FileWatch/MountTableWatch.h"
#include "Platform/Logging/Logger.h"

#include <QObject>
#include <QSet>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace Corvane {

class WatchFolderService : public QObject
{
    Q_OBJECT

public:
    explicit WatchFolderService(QObject *parent = nullptr);
    // Ends the event stream for its reader.
    ~WatchFolderService() override;

    // One stream for the watcher's whole life, for one reader; starting again
    // after a stop reports into the same stream.
    AsyncChannel<WatchFolderEvent> events() const { return m_events; }

    // Throws WatchFolderError: alreadyRunning, folderUnreadable (nothing or no
    // folder at the path), openFailed (the system refused the watch).
    void start(const QUrl &folder);
    void stop();
    bool isWatching() const { return m_watch.isWatching(); }
    // Started, but its folder went away and is not watched now.
    bool isWaitingForFolder() const { return m_watchedFolder && !m_watch.isWatching(); }
    // Watches the folder again when it is back; true when it is watched.
    bool resume();
    QSet<QUrl> knownFiles() const { return m_seenFiles; }

    // For a background task: runs `processFile` over every importable file in
    // the watched folder (known or not) until `isExpired` says stop. Returns
    // how many were processed without error; a failing file is logged and
    // skipped. Throws WatchFolderError (folderUnreadable, "<no active watch>")
    // when idle, or the listing's error.
    QCoro::Task<int> drain(std::function<bool()> isExpired, std::function<QCoro::Task<void>(QUrl)> processFile);

    // The importable files directly in `folder` (hidden names left out).
    // Throws WatchFolderError (folderUnreadable) when it cannot be listed.
    static QSet<QUrl> listSupportedFiles(const QUrl &folder);
    // The application's one list of importable extensions, lower case.
    static const QSet<QString> &supportedFileExtensions();
    static bool isSupportedFileName(const QString &name);
    // Why the file at `path` may not be imported from the watched `folder`,
    // or nothing when it may: its name must be importable and its real path
    // (links followed) must be a regular file directly inside the folder's
    // real path. The one rule for every way a file arrives: this watcher, its
    // listings and the spool that the watch helper leaves.
    static std::optional<QString> importRefusal(const QString &path, const QString &folder);

Q_SIGNALS:
    // The watch ended by itself, or began again.
    void watchingChanged();

private:
    void fileFinished(const QString &name);
    void fileRemoved(const QString &name);
    void rescan();
    void folderGone();
    void folderArrived(const QString &name);
    void mountsChanged();
    // Starts the folder's own watch and notes where it lies; 0 or an errno.
    int watchFolder(const QString &path);
    QString folderPath() const;
    QUrl fileURL(const QString &name) const;

    AsyncChannel<WatchFolderEvent> m_events;
    std::optional<QUrl> m_watchedFolder;
    QSet<QUrl> m_seenFiles;
    DirectoryWatch m_watch;
    // The folder's parent, while the folder is away.
    DirectoryWatch m_parentWatch;
    MountTableWatch m_mounts;
    // The file system the watched folder was on, and whether it was its root.
    unsigned long long m_device = 0;
    bool m_mountRoot = false;
    Logger m_log;
};

} // namespace Corvane
