#pragma once

#include <QUrl>

namespace Corvane {

// A watcher's report: a new importable file, named by its file URL (the
// watched folder's URL with the file name appended).
struct WatchFolderEvent
{
    QUrl fileURL;

    static WatchFolderEvent fileAdded(QUrl url) { return {std::move(url)}; }
    bool operator==(const WatchFolderEvent &) const = default;
};

} // namespace Corvane
