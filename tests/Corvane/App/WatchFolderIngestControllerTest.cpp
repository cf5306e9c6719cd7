// The foreground watched-folder import over a real container: real folder
// watchers, the real pipeline (with no speech model installed every import
// ends as a failed run, which is enough to show order and reset), and the
// recent-events list in a real settings file.
#include "Corvane/App/AppServices.h"
#include "Corvane/App/AppSettings.h"
#include "Corvane/App/WatchFolderIngestController.h"
#include "Corvane/App/WatchIngestHost.h"
#include "Corvane/Screens/WatchedFolders/WatchedFoldersSettingsViewModel.h"

#include "FreshDataHome.h"

#include "Integrations/WatchFolders/CorvaneWatchHelperLifecycleService.h"
#include "Integrations/WatchFolders/MultiWatchFolderService.h"
#include "Integrations/WatchFolders/WatchFolderStore.h"

#include "Integrations/WatchFolders/WatchSpoolLocation.h"
#include "Integrations/WatchFolders/WatchSpoolReader.h"

#include "support/CorvaneProcess.h"
#include "support/RunTask.h"
#include "support/TestUserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

class WatchFolderIngestControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The helper programs lie beside the application's.
        AppServices::Options options;
        options.helperDirectory = QFileInfo(QStringLiteral(CORVANE_PROGRAM)).path();
        services = runTask(AppServices::production(*defaults, options), 30s);
        inbox = home.home().makeDir(QStringLiteral("Inbox"));
        services->integrations.watchFolderStore->addFolder(inbox);
        controller = std::make_unique<WatchFolderIngestController>(*defaults, *services->integrations.watchFolderStore,
                                                                   *services->integrations.multiWatchFolderService,
                                                                   services->lifecycle.pipelineFactory);
    }

    int watching() const { return services->integrations.multiWatchFolderService->activeFolderCount(); }

    FreshDataHome home;
    TestUserDefaults defaults;
    std::shared_ptr<AppServices> services;
    QString inbox;
    std::unique_ptr<WatchFolderIngestController> controller;
};

} // namespace

TEST_F(WatchFolderIngestControllerTest, WatchesOnlyInTheForegroundWithTheSwitchOn)
{
    controller->reapply(); // "watch.enabled" absent reads as on
    EXPECT_EQ(watching(), 1);
    defaults->setValue(AppSettings::watchEnabled, false);
    controller->reapply();
    EXPECT_EQ(watching(), 0);
    defaults->setValue(AppSettings::watchEnabled, true);
    controller->reapply();
    EXPECT_EQ(watching(), 1);
    controller->enterBackground();
    EXPECT_EQ(watching(), 0);
    controller->reapply();
    EXPECT_EQ(watching(), 0);
    controller->setForeground(true);
    controller->reapply();
    EXPECT_EQ(watching(), 1);
    controller.reset(); // tear-down stops the watchers
    EXPECT_EQ(watching(), 0);
}

TEST_F(WatchFolderIngestControllerTest, ImportsReportedFilesOneAtATimeAndKeepsTheNewestTen)
{
    defaults->setValue(AppSettings::watchEnabled, true);
    defaults->setValue(AppSettings::watchRecentEvents, QStringLiteral("not json"));
    CancellationSource stop;
    auto loop = controller->run(stop.token());
    EXPECT_EQ(watching(), 1);

    for (const char *name : {"first.wav", "second.wav"}) {
        QFile file(inbox + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, '\0'));
    }
    ASSERT_TRUE(waitUntil([&] { return controller->importsFinished() == 2; }, 60s));
    const auto events = WatchFolderIngestController::loadRecentEvents(*defaults);
    ASSERT_EQ(events.size(), 2); // the unreadable list was replaced
    EXPECT_EQ(events[0].filename, QStringLiteral("second.wav"));
    EXPECT_EQ(events[1].filename, QStringLiteral("first.wav"));
    EXPECT_GE(events[0].detectedAt, events[1].detectedAt);

    // The list never grows past ten, newest first.
    for (int i = 0; i < 10; ++i) {
        QFile file(inbox + QStringLiteral("/more-%1.wav").arg(i));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, '\0'));
    }
    ASSERT_TRUE(waitUntil([&] { return controller->importsFinished() == 12; }, 120s));
    const auto newest = WatchFolderIngestController::loadRecentEvents(*defaults);
    ASSERT_EQ(newest.size(), WatchFolderIngestController::maxRecentEvents);
    for (const auto &event : newest)
        EXPECT_TRUE(event.filename.startsWith(QLatin1String("more-"))) << event.filename.toStdString();
    stop.cancel();
}

// The watched folder renamed away and back while the application runs: the
// pane shows it as not watched meanwhile, and once it is back a file added
// to it is imported, as is the one added while it was away.
TEST_F(WatchFolderIngestControllerTest, AFolderRenamedAwayAndBackIsImportedFromAgain)
{
    CancellationSource stop;
    auto loop = controller->run(stop.token());
    ASSERT_EQ(watching(), 1);
    WatchedFoldersSettingsViewModel pane({*services->integrations.watchFolderStore, *services->defaults,
                                          services->integrations.watchHelperLifecycle.get(),
                                          services->integrations.watchSpoolReader.get(), nullptr,
                                          services->integrations.multiWatchFolderService.get()});
    ASSERT_EQ(pane.folderRows().size(), 1u);
    EXPECT_TRUE(pane.folderRows()[0].watched);

    const QString away = inbox + QStringLiteral(" (moved)");
    ASSERT_TRUE(QDir().rename(inbox, away));
    ASSERT_TRUE(waitUntil([&] { return watching() == 0; }, 5s));
    EXPECT_FALSE(pane.folderRows()[0].watched);
    QFile whileAway(away + QStringLiteral("/while-away.wav"));
    ASSERT_TRUE(whileAway.open(QIODevice::WriteOnly));
    whileAway.write(QByteArray(4096, '\0'));
    whileAway.close();

    ASSERT_TRUE(QDir().rename(away, inbox));
    ASSERT_TRUE(waitUntil([&] { return watching() == 1; }, 5s));
    EXPECT_TRUE(pane.folderRows()[0].watched);
    QFile after(inbox + QStringLiteral("/after.wav"));
    ASSERT_TRUE(after.open(QIODevice::WriteOnly));
    after.write(QByteArray(4096, '\0'));
    after.close();

    ASSERT_TRUE(waitUntil([&] { return controller->importsFinished() == 2; }, 60s));
    QStringList detected;
    for (const auto &event : WatchFolderIngestController::loadRecentEvents(*defaults))
        detected << event.filename;
    detected.sort();
    EXPECT_EQ(detected, (QStringList{QStringLiteral("after.wav"), QStringLiteral("while-away.wav")}));
    stop.cancel();
}

// A folder the user adds in the watched-folders pane is watched by the
// running application at once, with no other setting touched: a file that
// lands in it is imported and listed among the recent detections.
TEST_F(WatchFolderIngestControllerTest, AFolderAddedInThePaneIsWatchedWithoutAnyOtherSetting)
{
    controller.reset();
    services->integrations.watchFolderStore->setEnabled(services->integrations.watchFolderStore->folders().front().id,
                                                        false);
    WatchIngestHost host(services);
    EXPECT_EQ(watching(), 0) << "the only folder is switched off";

    WatchedFoldersSettingsViewModel pane(
        {*services->integrations.watchFolderStore, *services->defaults,
         services->integrations.watchHelperLifecycle.get(), services->integrations.watchSpoolReader.get(), nullptr});
    const QString recordings = home.home().makeDir(QStringLiteral("Recordings"));
    ASSERT_TRUE(pane.addFolderPath(recordings)) << pane.errorMessage().toStdString();
    EXPECT_EQ(watching(), 1);

    QFile file(recordings + QStringLiteral("/call.wav"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, '\0'));
    file.close();
    ASSERT_TRUE(waitUntil([&] { return host.controller().importsFinished() == 1; }, 60s));
    const auto events = WatchFolderIngestController::loadRecentEvents(*services->defaults);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.front().filename, QStringLiteral("call.wav"));
    EXPECT_FALSE(services->integrations.watchHelperLifecycle->isInstalled()) << "no helper was asked for";
}

// The watch helper follows the switch: registered at log-in while watching is
// on, unregistered when it goes off; the app's own watchers follow it too.
TEST_F(WatchFolderIngestControllerTest, TheHelperAndTheWatchersFollowTheSwitch)
{
    controller.reset();
    defaults->setValue(AppSettings::watchEnabled, false);
    const auto &helper = *services->integrations.watchHelperLifecycle;
    WatchIngestHost host(services);
    EXPECT_FALSE(helper.isInstalled());
    EXPECT_EQ(watching(), 0);

    defaults->setValue(AppSettings::watchEnabled, true);
    EXPECT_EQ(helper.status(), LoginItem::Status::enabled);
    EXPECT_EQ(watching(), 1);

    defaults->setValue(AppSettings::watchEnabled, false);
    EXPECT_EQ(helper.status(), LoginItem::Status::notRegistered);
    EXPECT_EQ(watching(), 0);
}

// The application watches while it runs, whatever has the focus: a file
// dropped while no window of ours is active (another window focused, the
// window system reporting the application inactive) is imported.
TEST_F(WatchFolderIngestControllerTest, FilesArrivingWhileTheApplicationIsNotActiveAreImported)
{
    controller.reset();
    defaults->setValue(AppSettings::watchEnabled, true);
    WatchIngestHost host(services);
    for (const auto state : {Qt::ApplicationActive, Qt::ApplicationInactive, Qt::ApplicationHidden}) {
        Q_EMIT qGuiApp->applicationStateChanged(state);
        QCoreApplication::processEvents();
    }
    ASSERT_NE(QGuiApplication::applicationState(), Qt::ApplicationActive) << "no window of the test has the focus";
    EXPECT_EQ(watching(), 1);
    QFile file(inbox + QStringLiteral("/while-away.wav"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, '\0'));
    file.close();
    ASSERT_TRUE(waitUntil([&] { return host.controller().importsFinished() == 1; }, 60s));
    EXPECT_EQ(WatchFolderIngestController::loadRecentEvents(*defaults).front().filename,
              QStringLiteral("while-away.wav"));
    EXPECT_EQ(watching(), 1);
}

// A helper installed from the watched-folders pane (its own "run in
// background" switch) stays installed when the application starts with
// "watch.enabled" off: only a change of that switch registers or removes it.
TEST_F(WatchFolderIngestControllerTest, AStartLeavesAHelperThePaneInstalled)
{
    controller.reset();
    defaults->setValue(AppSettings::watchEnabled, false);
    auto &helper = *services->integrations.watchHelperLifecycle;
    helper.install();
    ASSERT_TRUE(helper.isInstalled());
    {
        WatchIngestHost host(services);
        EXPECT_TRUE(helper.isInstalled()) << "the start kept the helper";
        EXPECT_EQ(watching(), 0) << "the app's own watchers still follow \"watch.enabled\"";
    }
    EXPECT_TRUE(helper.isInstalled());
    helper.uninstall();
}

// Quitting hands the watching over to the helper the user registered:
// started at once, it spools what arrives after the application has gone, for
// the next start to import. With watching off, or without a registered
// helper, nothing is started.
TEST_F(WatchFolderIngestControllerTest, QuittingHandsTheWatchingOverToTheHelper)
{
    controller.reset();
    auto &helper = *services->integrations.watchHelperLifecycle;
    {
        WatchIngestHost host(services);
        EXPECT_FALSE(host.handOverToHelper()) << "no helper was asked for";
    }
    defaults->setValue(AppSettings::watchEnabled, false);
    helper.install();
    {
        WatchIngestHost host(services);
        EXPECT_FALSE(host.handOverToHelper()) << "watching is off";
    }
    defaults->setValue(AppSettings::watchEnabled, true);
    // The helper outlives the test's host; it goes with the test.
    struct EndHelpers
    {
        QString dataHome;
        int ended = -1;
        ~EndHelpers()
        {
            if (ended < 0)
                endProcessesUsingDataHome(dataHome);
        }
    } helpers{home.dataHome()};
    {
        WatchIngestHost host(services);
        ASSERT_TRUE(host.handOverToHelper());
    } // the application's own watchers stop here
    EXPECT_EQ(watching(), 0);

    // The helper needs a moment to start watching; a file present before
    // that counts as known, so files keep coming until one is spooled.
    const WatchSpoolReader spool(WatchSpoolLocation::defaultDirectory());
    bool spooled = false;
    for (int i = 0; i < 20 && !spooled; ++i) {
        QFile file(inbox + QStringLiteral("/after-quit-%1.wav").arg(i));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, '\0'));
        file.close();
        spooled = waitUntil([&] { return spool.pendingCount() > 0; }, 1s);
    }
    EXPECT_TRUE(spooled) << "the helper spools what arrives after the application quit";
    helpers.ended = endProcessesUsingDataHome(home.dataHome());
    EXPECT_EQ(helpers.ended, 1) << "one helper";
}
