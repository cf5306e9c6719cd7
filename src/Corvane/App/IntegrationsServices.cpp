#include "Corvane/App/IntegrationsServices.h"

#include "Corvane/App/AppEnvironment.h"
#include "Integrations/WatchFolders/CorvaneWatchHelperLifecycleService.h"
#include "Integrations/WatchFolders/MultiWatchFolderService.h"
#include "Integrations/WatchFolders/WatchFolderStore.h"
#include "Integrations/WatchFolders/WatchFolderStorePersistence.h"
#include "Integrations/WatchFolders/WatchSpoolLocation.h"
#include "Integrations/WatchFolders/WatchSpoolReader.h"

#include <QTemporaryDir>

namespace Corvane {

namespace {
const QString helperProgram = QStringLiteral("corvane-watch-helper");
}

IntegrationsServices IntegrationsServices::production(const QString &helperDirectory)
{
    IntegrationsServices group;
    const QString appGroup = AppEnvironment::appGroupIdentifier();
    group.watchFolderStore = std::make_shared<WatchFolderStore>(appGroup,
                                                                WatchFolderStorePersistence::forAppGroup(appGroup));
    group.multiWatchFolderService = std::make_shared<MultiWatchFolderService>();
    group.watchSpoolReader = std::make_shared<WatchSpoolReader>(WatchSpoolLocation::defaultDirectory());
    group.watchHelperLifecycle = std::make_shared<CorvaneWatchHelperLifecycleService>(
        AppEnvironment::watchHelperBundleIdentifier(), helperDirectory + QLatin1Char('/') + helperProgram);
    return group;
}

IntegrationsServices IntegrationsServices::demo()
{
    IntegrationsServices group;
    group.sandbox = std::make_shared<QTemporaryDir>();
    const QString root = group.sandbox->path();
    const QString appGroup = QString::fromLatin1(WatchFolderStorePersistence::defaultAppGroupIdentifier);
    group.watchFolderStore = std::make_shared<WatchFolderStore>(appGroup, WatchFolderStorePersistence(root));
    group.multiWatchFolderService = std::make_shared<MultiWatchFolderService>();
    group.watchSpoolReader = std::make_shared<WatchSpoolReader>(root + QStringLiteral("/WatchSpool"));
    group.watchHelperLifecycle = std::make_shared<CorvaneWatchHelperLifecycleService>(
        QString::fromLatin1(CorvaneWatchHelperLifecycleService::defaultBundleIdentifier),
        root + QLatin1Char('/') + helperProgram);
    return group;
}

} // namespace Corvane
