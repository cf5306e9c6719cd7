// corvane-watch-helper: started at login (an XDG autostart entry the
// application installs), it watches the folders in the shared list and writes
// a spool entry for every new file until the session ends.

#include "Integrations/WatchFolders/WatchFolderStorePersistence.h"
#include "Integrations/WatchFolders/WatchHelper.h"
#include "Integrations/WatchFolders/WatchSpoolLocation.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("corvane-watch-helper"));
    // Ending the session ends the helper (SIGTERM): every spool entry is
    // written atomically, so there is nothing to finish first.
    using namespace Corvane;
    WatchHelper helper(WatchFolderStorePersistence::forAppGroup(WatchFolderStorePersistence::appGroupIdentifier()),
                       WatchSpoolWriter(WatchSpoolLocation::defaultDirectory()));
    helper.start();
    return QCoreApplication::exec();
}
