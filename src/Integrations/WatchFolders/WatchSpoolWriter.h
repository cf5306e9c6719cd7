#pragma once

// The watch helper's side of the spool: one "<ID>.json" per detected file,
// written atomically so the application never lists half an entry.

#include "Integrations/WatchFolders/WatchSpoolEntry.h"
#include "Platform/Logging/Logger.h"

#include <QString>

namespace Corvane {

class WatchSpoolWriter
{
public:
    explicit WatchSpoolWriter(QString directory);

    const QString &directory() const { return m_directory; }

    // Replaces any entry with the same id. Throws WatchSpoolWriteError.
    void write(const WatchSpoolEntry &entry) const;
    // Makes the spool folder when missing; throws WatchSpoolWriteError
    // (directoryUnwritable), also when a plain file is in the way.
    void ensureDirectory() const;

private:
    QString m_directory;
    Logger m_log;
};

} // namespace Corvane
