#pragma once

// Finds, reads and writes "folders.v1.json", the list of watched folders the
// application shares with the watch helper. The application is the only
// writer and replaces the file atomically, so the helper always reads a whole
// list. The file is a bare JSON array of entries, keys sorted, pretty-printed,
// "/" escaped; the "v1" in its name is its version.

#include "Integrations/WatchFolders/WatchedFolderEntry.h"
#include "Platform/Logging/Logger.h"

#include <QList>
#include <QString>

namespace Corvane {

class WatchFolderStorePersistence
{
public:
    static constexpr char fileName[] = "folders.v1.json";
    static constexpr char directoryName[] = "watchHelper";
    // The group the application and its watch helper share when the build
    // and the environment name none (both programs look it up through
    // AppEnvironment).
    static constexpr char defaultAppGroupIdentifier[] = "group.com.norrik.Corvane.watchhelper";

    // The application group's container ($XDG_DATA_HOME/<identifier>) followed
    // by "watchHelper". Touches no file.
    static WatchFolderStorePersistence forAppGroup(const QString &appGroupIdentifier);
    // `baseDirectory` followed by "watchHelper". Touches no file.
    explicit WatchFolderStorePersistence(const QString &baseDirectory);

    const QString &directoryPath() const { return m_directory; }
    QString filePath() const;

    // The stored list; a missing file gives an empty list silently, an
    // unreadable one an empty list and an error line, and the file is left
    // in place for recovery.
    QList<WatchedFolderEntry> read() const;
    // Replaces the file with `entries`; throws WatchFolderPersistenceError.
    // The directory is made when missing; on failure the old file stays.
    void write(const QList<WatchedFolderEntry> &entries) const;

private:
    QString m_directory;
    Logger m_log;
};

} // namespace Corvane
