#pragma once

#include "Platform/ComponentError.h"

namespace Corvane {

// Why a folder could not be watched: nothing (or no folder) at the path, the
// system refused to watch it (`systemError` holds errno), or a watch is
// already running. Carries no text for the user.
enum class WatchFolderErrorCode { folderUnreadable, openFailed, alreadyRunning };

class WatchFolderError : public ComponentError<WatchFolderErrorCode>
{
public:
    static WatchFolderError folderUnreadable(const QString &path)
    {
        return WatchFolderError(WatchFolderErrorCode::folderUnreadable, path, 0,
                                QStringLiteral("Folder unreadable: %1").arg(path));
    }
    static WatchFolderError openFailed(const QString &path, int systemError)
    {
        return WatchFolderError(
            WatchFolderErrorCode::openFailed, path, systemError,
            QStringLiteral("Cannot watch %1: %2").arg(path, QString::fromLocal8Bit(strerror(systemError))));
    }
    static WatchFolderError alreadyRunning()
    {
        return WatchFolderError(WatchFolderErrorCode::alreadyRunning, {}, 0,
                                QStringLiteral("The folder watch is already running."));
    }

    const QString &path() const { return m_path; }
    int systemError() const { return m_systemError; }

private:
    WatchFolderError(WatchFolderErrorCode code, QString path, int systemError, QString message)
        : ComponentError(code, std::move(message), ErrorDomain::storage, ErrorKind::storageReadFailed)
        , m_path(std::move(path))
        , m_systemError(systemError)
    {
    }

    QString m_path;
    int m_systemError;
};

} // namespace Corvane
