#pragma once

// The application's one owner of the watched-folder list: the folders in the
// user's order, written to the list file after every change, and a status
// taken from the first enabled folder. The list is read from the file once,
// at creation. A failed write is logged and reported through
// persistenceFailed(); the change stays in memory and the next write writes
// the whole list again.
//
// The folder picker is the screen's business: the store takes a chosen path.

#include "Integrations/WatchFolders/WatchFolderStatus.h"
#include "Integrations/WatchFolders/WatchFolderStorePersistence.h"
#include "Integrations/WatchFolders/WatchedFolderEntry.h"
#include "Platform/Logging/Logger.h"

#include <QList>
#include <QObject>

#include <optional>

namespace Corvane {

class WatchFolderStore : public QObject
{
    Q_OBJECT

public:
    WatchFolderStore(QString appGroupIdentifier, std::optional<WatchFolderStorePersistence> persistence,
                     QObject *parent = nullptr);

    const QList<WatchedFolderEntry> &folders() const { return m_folders; }
    const WatchFolderStatus &watchStatus() const { return m_status; }
    const QString &appGroupIdentifier() const { return m_appGroupIdentifier; }
    const WatchFolderStorePersistence &persistence() const { return m_persistence; }
    std::optional<WatchedFolderEntry> entry(const QUuid &id) const;

    // Appends a new entry for `folderPath`; throws WatchedFoldersError when
    // the folder (links resolved, Unicode forms compared canonically) is
    // listed already.
    void addFolder(const QString &folderPath);
    void removeFolder(const QUuid &id);
    void setEnabled(const QUuid &id, bool enabled);
    void setDisplayName(const QUuid &id, const QString &name);
    void setCustomDestinationSubfolder(const QUuid &id, const std::optional<QString> &subfolder);
    // Moves like a drag between rows: `destination` counts positions before
    // the removal (one step down is source + 2).
    void moveFolder(int source, int destination);
    // The single-folder form: the list becomes one new entry, or empty.
    void setFolder(const QString &folderPath);
    void clearFolder();

Q_SIGNALS:
    void foldersChanged();
    void watchStatusChanged();
    void persistenceFailed(const QString &message);

private:
    template<typename Change>
    void changeEntry(const QUuid &id, Change change, bool refresh);
    void persist();
    void refreshWatchStatus();
    void setStatus(WatchFolderStatus status);

    QString m_appGroupIdentifier;
    WatchFolderStorePersistence m_persistence;
    QList<WatchedFolderEntry> m_folders;
    WatchFolderStatus m_status;
    Logger m_log;
};

} // namespace Corvane
