#pragma once

// The application's side of the spool: lists the entries the watch helper
// wrote and deletes each one it has handled. An entry stays until consumed,
// so one that was listed but not handled comes back at the next launch. A
// file that cannot be read or decoded is logged and left alone at every
// listing, never deleted.

#include "Integrations/WatchFolders/WatchSpoolEntry.h"
#include "Platform/Logging/Logger.h"

#include <QList>
#include <QString>

namespace Corvane {

class WatchSpoolReader
{
public:
    explicit WatchSpoolReader(QString directory);

    const QString &directory() const { return m_directory; }

    // Every decodable entry; none when the folder is missing. Throws
    // WatchSpoolReadError (directoryUnreadable) when it exists but cannot be
    // listed.
    QList<WatchSpoolEntry> list() const;
    // Deletes "<ID>.json"; an entry already gone is fine. Throws the system's
    // own error (std::system_error) when the file stays.
    void consume(const WatchSpoolEntry &entry) const;
    int pendingCount() const;

    // "<ID>.json" in `directory`.
    static QString entryPath(const QString &directory, const QUuid &id);

private:
    QString m_directory;
    Logger m_log;
};

} // namespace Corvane
