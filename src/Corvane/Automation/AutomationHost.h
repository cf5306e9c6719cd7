#pragma once

// Puts automation into the running application: the bus interface from the
// start (answering ServicesNotAvailable while the library opens), and once
// the service container exists the operations over it and the handler of
// opened links (those that transcribe or export asked in the window first).
// Links that arrived before that are replayed in order by
// LaunchRequests; each link runs as its own task, and a refused or failed
// link is logged, never shown.
//
// The operations use the container's store (with its search index kept in
// step), coordinator and pipeline factory, the vault folder from the settings (with the container's
// exporters), "contains" search over the library, the recordings folder for
// handed-over files and "<data>/Corvane/responses" for link responses.
// Main thread.

#include "Corvane/Automation/UrlSchemeRouter.h"

#include <QObject>

#include <functional>
#include <memory>

namespace Corvane {

class AutomationBus;
class LauncherSearchRunner;
class ShellSearchProvider;
class AutomationOperations;
class ExportFolderStore;
class LaunchRequests;
struct AppServices;

class AutomationHost : public QObject
{
    Q_OBJECT

public:
    explicit AutomationHost(QObject *parent = nullptr);
    ~AutomationHost() override;

    // What the host asks of the main window; each may be empty.
    struct Window
    {
        // Links that transcribe or export run once this (the window's
        // question) allows them; without it they are refused.
        UrlSchemeRouter::AskConsent ask;
        // Brings the window to the front (a desktop search result opened).
        std::function<void()> raise;
    };

    // False without a session bus (links still work). Also puts the library
    // into the desktop's search (ShellSearchProvider, LauncherSearchRunner).
    bool registerOnSessionBus();
    // Over the container's own settings; `requests` must outlive the host.
    void install(std::shared_ptr<AppServices> services, LaunchRequests &requests, Window window = {});

    static QString responsesFolder();
    std::shared_ptr<AutomationOperations> operations() const { return m_operations; }

private:
    AutomationBus *m_bus = nullptr;
    ShellSearchProvider *m_shellSearch = nullptr;
    LauncherSearchRunner *m_launcherSearch = nullptr;
    std::shared_ptr<ExportFolderStore> m_vaultStore;
    std::shared_ptr<AutomationOperations> m_operations;
};

} // namespace Corvane
