#pragma once

// One watched folder, a row of the list file that the application writes and
// the watch helper reads. `folderPath` is absolute, without a trailing slash,
// links left unresolved.

#include "Platform/ValueCoding.h"

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace Corvane {

struct WatchedFolderEntry
{
    QUuid id;
    QString folderPath;
    QString displayName;
    bool enabled = true;
    std::optional<QString> customDestinationSubfolder;
    QDateTime createdAt;

    bool operator==(const WatchedFolderEntry &) const = default;

    // A new entry for a chosen folder: a random id, the folder's last path
    // component as its name, enabled, created now.
    static WatchedFolderEntry forFolder(const QString &folderPath);

    QUrl folderURL() const;
};

// Keys "createdAt" (seconds since 2001 as a double), "customDestinationSubfolder"
// (left out when absent), "displayName", "enabled", "folderPath", "id".
void to_json(Json &json, const WatchedFolderEntry &entry);
void from_json(const Json &json, WatchedFolderEntry &entry);

} // namespace Corvane
