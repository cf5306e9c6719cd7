#pragma once

// Puts automation into the running application: the bus interface from the
// start (answering ServicesNotAvailable while the library opens), and once
// the service container exists the operations over it and the handler of
// opened links. Links that arrived before that are replayed in order by
// LaunchRequests; each link runs as its own task, and a refused or failed
// link is logged, never shown.
//
// The operations use the container's store (with its search index kept in
// step), coordinator and pipeline factory, the vault folder from the settings (with the container's
// exporters), "contains" search over the library, the recordings folder for
// handed-over files and "<data>/Corvane/responses" for link responses.
// Main thread.

#include <QObject>

#include <memory>

namespace Corvane {

class AutomationBus;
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

    // False without a session bus (links still work).
    bool registerOnSessionBus();
    // Over the container's own settings; `requests` must outlive the host.
    void install(std::shared_ptr<AppServices> services, LaunchRequests &requests);

    static QString responsesFolder();
    std::shared_ptr<AutomationOperations> operations() const { return m_operations; }

private:
    AutomationBus *m_bus = nullptr;
    std::shared_ptr<ExportFolderStore> m_vaultStore;
    std::shared_ptr<AutomationOperations> m_operations;
};

} // namespace Corvane
