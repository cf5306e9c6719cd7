/*
 * Builds a folder's list entry from a path, gives its URL, and carries it through JSON. forFolder
 * normalises the path first and derives the rest from that text, without looking at the disk.
 * to_json and from_json mirror each other, so a key or date coding changed in one must change in
 * the other.
 */
#include "Integrations/WatchFolders/WatchedFolderEntry.h"

#include <QDir>
#include <QFileInfo>

namespace Corvane {

WatchedFolderEntry WatchedFolderEntry::forFolder(const QString &folderPath)
{
    // Cleaning must come before fileName(): "/a/b/" becomes "/a/b" and yields the name "b", while
    // the uncleaned text would yield an empty name.
    QString path = QDir::cleanPath(folderPath);
    WatchedFolderEntry entry;
    entry.id = QUuid::createUuid();
    entry.folderPath = path;
    entry.displayName = QFileInfo(path).fileName();
    entry.enabled = true;
    entry.createdAt = QDateTime::currentDateTimeUtc();
    return entry;
}

QUrl WatchedFolderEntry::folderURL() const
{
    // The closing slash makes relative URLs resolve inside the folder. The root "/" has one
    // already and stays as it is.
    return QUrl::fromLocalFile(folderPath.endsWith(u'/') ? folderPath : folderPath + u'/');
}

void to_json(Json &json, const WatchedFolderEntry &entry)
{
    json = Json::object();
    encodeDateField(json, "createdAt", entry.createdAt, DateCoding::ReferenceSeconds);
    encodeField(json, "customDestinationSubfolder", entry.customDestinationSubfolder);
    encodeField(json, "displayName", entry.displayName);
    encodeField(json, "enabled", entry.enabled);
    encodeField(json, "folderPath", entry.folderPath);
    encodeField(json, "id", entry.id);
}

void from_json(const Json &json, WatchedFolderEntry &entry)
{
    detail::requireObject(json, "WatchedFolderEntry");
    decodeDateField(json, "createdAt", entry.createdAt, DateCoding::ReferenceSeconds);
    decodeField(json, "customDestinationSubfolder", entry.customDestinationSubfolder);
    decodeField(json, "displayName", entry.displayName);
    decodeField(json, "enabled", entry.enabled);
    decodeField(json, "folderPath", entry.folderPath);
    decodeField(json, "id", entry.id);
}

} // namespace Corvane
