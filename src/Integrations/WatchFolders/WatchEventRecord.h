#pragma once

// One detection in a watched folder, as the recent-events list keeps it:
// {"id": "<UPPER-CASE UUID>", "filename": "<last path component>",
//  "detectedAt": <seconds since 2001-01-01T00:00:00Z>}.

#include "Platform/ValueCoding.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

namespace Corvane {

struct WatchEventRecord
{
    QUuid id;
    QString filename;
    QDateTime detectedAt;

    bool operator==(const WatchEventRecord &) const = default;
};

CORVANE_VALUE_RECORD(WatchEventRecord, id, filename, detectedAt)

} // namespace Corvane
