// The watch helper's autostart entry: made, read back, removed, and a
// failure reported as such.
#include "Integrations/WatchFolders/CorvaneWatchHelperLifecycleService.h"
#include "Integrations/WatchFolders/WatchHelperError.h"
#include "Platform/AppPaths.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace Corvane;
using namespace Corvane::Testing;

// Drives install, uninstall and the status queries against real files in the autostart folder
// under AppPaths::configHome(). One test follows an entry from absent to installed and back,
// reading the .desktop file named after the identifier; the other makes the folder impossible to
// use and expects an error, a log line and no installed state.
TEST(CorvaneWatchHelperLifecycleService, InstallsAndRemovesTheAutostartEntry)
{
    const QString identifier = QStringLiteral("com.norrik.Corvane.WatchHelper.test");
    CorvaneWatchHelperLifecycleService service(identifier, QStringLiteral(CORVANE_WATCH_HELPER_PATH));
    const QString entry = AppPaths::configHome() + QStringLiteral("/autostart/") + identifier
        + QStringLiteral(".desktop");
    EXPECT_FALSE(service.isInstalled());
    EXPECT_FALSE(service.requiresApproval());

    service.install();
    EXPECT_TRUE(service.isInstalled());
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("corvane-watch-helper"));
    file.close();

    service.uninstall();
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_EQ(service.status(), LoginItem::Status::notRegistered);
    service.uninstall(); // already gone: fine
}

TEST(CorvaneWatchHelperLifecycleService, AFailedInstallIsReportedAndLogged)
{
    // A plain file where the autostart folder should be.
    const QString autostart = AppPaths::configHome() + QStringLiteral("/autostart");
    // A folder left here by an earlier install would keep the plain file from being created under
    // the same name.
    QDir(autostart).removeRecursively();
    // Opening a QFile for writing does not create missing parent folders, so the config folder has
    // to exist first.
    QDir().mkpath(AppPaths::configHome());
    QFile blocker(autostart);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    CorvaneWatchHelperLifecycleService service(QStringLiteral("com.norrik.Corvane.WatchHelper.blocked"),
                                               QStringLiteral(CORVANE_WATCH_HELPER_PATH));
    LogCapture log;
    try {
        service.install();
        ADD_FAILURE() << "installed through a file";
    } catch (const WatchHelperError &error) {
        EXPECT_EQ(error.code(), WatchHelperErrorCode::installFailed);
    }
    EXPECT_TRUE(log.contains(QStringLiteral("CorvaneWatchHelper install failed")));
    EXPECT_FALSE(service.isInstalled());
    // Left in place, the file would also block later installs that use the same config folder.
    QFile::remove(autostart);
}
