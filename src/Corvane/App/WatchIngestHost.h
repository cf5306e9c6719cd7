#pragma once

// Drives the watched-folder import for the running application: one
// controller over the container's watchers and pipeline factory, run from
// creation until destruction, watching whenever "watch.enabled" is on,
// whatever window has the focus (on X11 any unfocused window would otherwise
// stop it, and a file dropped from the file manager would be missed). A
// change of the watched-folder list or of "watch.enabled" reapplies it.
// Destruction stops the run and every watcher. The demo container gets none.
//
// The watch helper, which keeps watching while the application is closed,
// follows changes of the same switch: it is registered at log-in when
// "watch.enabled" is turned on and unregistered when it is turned off. At
// creation it is left alone, so a helper the watched-folders pane installed
// stays installed across starts. When the application quits with watching on
// and the helper registered, the host hands over to it (handOverToHelper(), or
// at quit after handOverAtQuit()): the helper is started at once, so files
// that arrive before the next log-in reach the spool and the next start. A
// helper the user never asked for is never started. A failure is logged by
// the helper's service and changes nothing else.

#include <QObject>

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

    void applyHelperSwitch(bool watchEnabled);
    // Starts the watch helper when watching is on and the helper is
    // registered; true when it was started.
    bool handOverToHelper();
    // Hands over when the application is about to quit.
    void handOverAtQuit();

private:
    std::shared_ptr<AppServices> m_services;
    std::unique_ptr<WatchFolderIngestController> m_controller;
    std::unique_ptr<CancellationSource> m_stop;
};

} // namespace Corvane
