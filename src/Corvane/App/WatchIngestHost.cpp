#include "Corvane/App/WatchIngestHost.h"

#include "Corvane/App/AppServices.h"
#include "Corvane/App/AppSettings.h"
#include "Corvane/App/WatchFolderIngestController.h"
#include "Integrations/WatchFolders/CorvaneWatchHelperLifecycleService.h"
#include "Integrations/WatchFolders/WatchFolderStore.h"
#include "Platform/Cancellation.h"
#include "Platform/UserDefaults.h"

#include <QCoreApplication>

#include <algorithm>

namespace Corvane {

WatchIngestHost::WatchIngestHost(std::shared_ptr<AppServices> services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_stop(std::make_unique<CancellationSource>())
{
    m_controller = std::make_unique<WatchFolderIngestController>(
        *m_services->defaults, *m_services->integrations.watchFolderStore,
        *m_services->integrations.multiWatchFolderService, m_services->lifecycle.pipelineFactory);
    m_services->defaults->onChange(AppSettings::watchEnabled, this, [this](bool enabled) {
        m_controller->reapply();
        applyHelperSwitch(enabled);
    });
    // Only a change of the switch registers or removes the helper: at start
    // the helper is left as it is, since the watched-folders pane installs it
    // on its own ("run in background") whatever this switch says.
    connect(m_services->integrations.watchFolderStore.get(), &WatchFolderStore::foldersChanged, this,
            [this] { m_controller->reapply(); });
    m_controller->run(m_stop->token());
}

WatchIngestHost::~WatchIngestHost()
{
    m_stop->cancel();
}

void WatchIngestHost::applyHelperSwitch(bool watchEnabled)
{
    auto &helper = *m_services->integrations.watchHelperLifecycle;
    try {
        if (watchEnabled && !helper.isInstalled())
            helper.install();
        else if (!watchEnabled && helper.status() != LoginItem::Status::notRegistered)
            helper.uninstall();
    } catch (const std::exception &) {
        // Logged by the helper's service; watching in the app goes on.
    }
}

bool WatchIngestHost::handOverToHelper()
{
    // Only a helper the user asked for (it is registered at log-in) keeps
    // watching after the application has gone.
    if (!m_services->defaults->value(AppSettings::watchEnabled)
        || !m_services->integrations.watchHelperLifecycle->isInstalled())
        return false;
    const auto folders = m_services->integrations.watchFolderStore->folders();
    if (std::ranges::none_of(folders, &WatchedFolderEntry::enabled))
        return false;
    return m_services->integrations.watchHelperLifecycle->launch();
}

void WatchIngestHost::handOverAtQuit()
{
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { handOverToHelper(); });
}

} // namespace Corvane

#include "moc_WatchIngestHost.cpp"
