#pragma once

// The watch helper's work, kept apart from its program so tests can drive
// it: it reads the folder list the application shares, watches the enabled
// folders, rereads the list whenever the application replaces it, and writes
// one spool entry for each finished file that arrives. The application
// imports the spool at its next start and skips what it already has, so the
// helper may keep watching while the application runs.

#include "Integrations/WatchFolders/MultiWatchFolderService.h"
#include "Integrations/WatchFolders/WatchFolderStorePersistence.h"
#include "Integrations/WatchFolders/WatchSpoolWriter.h"
#include "Platform/FileWatch/DirectoryWatch.h"
#include "Platform/Logging/Logger.h"

#include <QObject>

namespace Corvane {

class WatchHelper : public QObject
{
    Q_OBJECT

public:
    WatchHelper(WatchFolderStorePersistence list, WatchSpoolWriter spool, QObject *parent = nullptr);
    ~WatchHelper() override;

    // Reads the list and starts watching; the list's folder is made when
    // missing so its changes can be seen.
    void start();
    int watchedFolderCount() const { return m_folders.activeFolderCount(); }

Q_SIGNALS:
    void spooled(const QUrl &fileURL);

private:
    void reloadList();
    QCoro::Task<void> spoolEvents(CancellationToken token);

    WatchFolderStorePersistence m_list;
    WatchSpoolWriter m_spool;
    MultiWatchFolderService m_folders;
    DirectoryWatch m_listWatch;
    CancellationSource m_lifetime;
    Logger m_log;
};

} // namespace Corvane
