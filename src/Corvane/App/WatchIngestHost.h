#pragma once

// Drives the watched-folder import for the running application: one
// controller over the container's watchers and pipeline factory, run from
// creation until destruction; the application's active state switches it
// between foreground and background (a short settle time absorbs the focus
// flicker some window managers cause), and a change of the watched-folder
// list or of "watch.enabled" reapplies it. Destruction stops the run and
// every watcher. The demo container gets none.
//
// The watch helper, which keeps watching while the application is closed,
// follows the same switch: it is registered at log-in while "watch.enabled"
// is on (checked at creation and at every change) and unregistered when it
// goes off. A failure is logged by the helper's service and changes nothing
// else.

#include <QObject>
#include <QTimer>

#include <memory>

namespace Corvane {

class CancellationSource;
class WatchFolderIngestController;
struct AppServices;

class WatchIngestHost : public QObject
{
    Q_OBJECT

public:
    explicit WatchIngestHost(std::shared_ptr<AppServices> services, QObject *parent = nullptr);
    ~WatchIngestHost() override;

    WatchFolderIngestController &controller() { return *m_controller; }
    // Follows the application's active state (off in tests that drive it).
    void followApplicationState();

    void applyHelperSwitch(bool watchEnabled);

private:
    void applyActiveState();

    std::shared_ptr<AppServices> m_services;
    std::unique_ptr<WatchFolderIngestController> m_controller;
    std::unique_ptr<CancellationSource> m_stop;
    QTimer m_settle;
};

} // namespace Corvane
