#pragma once

#include <QString>

namespace Corvane {

// Where the watch helper leaves its spool entries: the application's data
// folder, then "WatchSpool". Computed at every call; nothing is created.
struct WatchSpoolLocation
{
    static QString defaultDirectory();
};

} // namespace Corvane
