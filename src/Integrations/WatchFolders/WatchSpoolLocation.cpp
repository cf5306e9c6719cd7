/*
 * Derives the spool folder's path from the application's data directory.
 */
#include "Integrations/WatchFolders/WatchSpoolLocation.h"

#include "Platform/AppPaths.h"

namespace Corvane {

QString WatchSpoolLocation::defaultDirectory()
{
    return AppPaths::appDataDir() + QStringLiteral("/WatchSpool");
}

} // namespace Corvane
