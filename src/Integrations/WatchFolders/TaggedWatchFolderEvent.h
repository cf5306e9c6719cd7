#pragma once

#include "Integrations/WatchFolders/WatchFolderEvent.h"

#include <QUuid>

namespace Corvane {

// A watcher's report with the id of the watched-folder entry it came from.
struct TaggedWatchFolderEvent
{
    QUuid folderID;
    WatchFolderEvent event;

    bool operator==(const TaggedWatchFolderEvent &) const = default;
};

} // namespace Corvane
