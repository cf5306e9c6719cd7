#pragma once

// One file the watch helper found while the application was closed. Stored
// as "<ID>.json" in the spool folder: keys "detectedAt" (ISO 8601, UTC, whole
// seconds), "fileURL" (the file: URL, percent-escaped), "folderID", "id".

#include "Platform/ValueCoding.h"

#include <QDateTime>
#include <QUrl>
#include <QUuid>

namespace Corvane {

struct WatchSpoolEntry
{
    QUuid id;
    QUuid folderID;
    QUrl fileURL;
    QDateTime detectedAt;

    bool operator==(const WatchSpoolEntry &) const = default;
};

void to_json(Json &json, const WatchSpoolEntry &entry);
void from_json(const Json &json, WatchSpoolEntry &entry);

} // namespace Corvane
