#pragma once

// The watched folders of a container: the folder list (shared with the watch
// helper through the application group's folder), the watchers, the spool
// the helper fills while the application is closed, and the helper's login
// item. Building starts nothing: the start-up sequence decides what runs.
//
// The demo keeps all of it in a private temporary folder, so it can never
// move, import or consume the user's files or spool entries.

#include <QString>

#include <memory>

class QTemporaryDir;

namespace Corvane {

class CorvaneWatchHelperLifecycleService;
class MultiWatchFolderService;
class WatchFolderStore;
class WatchSpoolReader;

struct IntegrationsServices
{
    std::shared_ptr<WatchFolderStore> watchFolderStore;
    std::shared_ptr<MultiWatchFolderService> multiWatchFolderService;
    std::shared_ptr<WatchSpoolReader> watchSpoolReader;
    std::shared_ptr<CorvaneWatchHelperLifecycleService> watchHelperLifecycle;
    std::shared_ptr<QTemporaryDir> sandbox; // the demo's folder; none in production

    // `helperDirectory` holds the helper programs (beside `corvane`).
    static IntegrationsServices production(const QString &helperDirectory);
    static IntegrationsServices demo();
};

} // namespace Corvane
