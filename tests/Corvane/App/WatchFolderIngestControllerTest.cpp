// The foreground watched-folder import over a real container: real folder
// watchers, the real pipeline (with no speech model installed every import
// ends as a failed run, which is enough to show order and reset), and the
// recent-events list in a real settings file.
#include "Corvane/App/AppServices.h"
#include "Corvane/App/AppSettings.h"
#include "Corvane/App/WatchFolderIngestController.h"
#include "Corvane/App/WatchIngestHost.h"

#include "FreshDataHome.h"

#include "Integrations/WatchFolders/CorvaneWatchHelperLifecycleService.h"
#include "Integrations/WatchFolders/MultiWatchFolderService.h"
#include "Integrations/WatchFolders/WatchFolderStore.h"

#include "support/RunTask.h"
#include "support/TestUserDefaults.h"

#include <QFile>
#include <QFileInfo>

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
    controller->reapply(); // "watch.enabled" absent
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

// The watch helper follows the switch: registered at log-in while watching is
// on, unregistered when it goes off; the app's own watchers follow it too.
TEST_F(WatchFolderIngestControllerTest, TheHelperAndTheWatchersFollowTheSwitch)
{
    controller.reset();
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
