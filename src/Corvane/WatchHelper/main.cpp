// corvane-watch-helper: started at login (an XDG autostart entry the
// application installs) and by the application when it quits, it watches the
// folders in the shared list and writes a spool entry for every new file
// until the session ends, or until its own program file is removed.

#include "Corvane/App/AppEnvironment.h"
#include "Integrations/WatchFolders/WatchFolderStorePersistence.h"
#include "Integrations/WatchFolders/WatchHelper.h"
#include "Integrations/WatchFolders/WatchSpoolLocation.h"
#include "Platform/AppPaths.h"
#include "Platform/Logging/Logger.h"
#include "Platform/ProgramRemovalWatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("corvane-watch-helper"));
    // Ending the session ends the helper (SIGTERM): every spool entry is
    // written atomically, so there is nothing to finish first.
    using namespace Corvane;
    // The group the application uses, found the same way (the build's value,
    // else the environment's, else the default).
    const WatchFolderStorePersistence list = WatchFolderStorePersistence::forAppGroup(
        AppEnvironment::appGroupIdentifier());
    // One helper per group: the application starts one when it quits, the
    // session another at log-in; a second one leaves at once, so no file is
    // spooled twice.
    AppPaths::ensureDir(list.directoryPath());
    QLockFile running(QDir(list.directoryPath()).filePath(QStringLiteral("helper.lock")));
    if (!running.tryLock(0)) {
        Logger::make(QStringLiteral("WatchHelper")).info(u"Another watch helper is watching; leaving.");
        return 0;
    }
    WatchHelper helper(list, WatchSpoolWriter(WatchSpoolLocation::defaultDirectory()));
    helper.start();
    // A login agent: once its program is removed (the package went away),
    // it goes too rather than watch on until the session ends.
    ProgramRemovalWatch removal;
    QObject::connect(&removal, &ProgramRemovalWatch::removed, &app, &QCoreApplication::quit);
    return QCoreApplication::exec();
}
