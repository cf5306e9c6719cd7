// The start-up sequence over real containers: one boot however many callers,
// a library that cannot open is a blocking state with a retry (the file kept,
// never the demo), the watched-folder switch applies from the first moment,
// and the demo writes nothing of the user's.
#include "Corvane/App/AppBoot.h"
#include "Corvane/App/AppSettings.h"
#include "Corvane/App/MeetingTranscriptionService.h"
#include "Corvane/Meetings/MeetingNotificationsCoordinator.h"
#include "Corvane/AppState/ActiveRecordingsCoordinator.h"
#include "Corvane/AppState/DetectedCallsCoordinator.h"
#include "Corvane/App/Windows/StartupViewModel.h"

#include "FreshDataHome.h"

#include "Integrations/LanguageModels/Prompts/BuiltInPromptTemplates.h"
#include "Integrations/LocalAICommands/LocalAICommandsSettings.h"
#include "Integrations/WatchFolders/MultiWatchFolderService.h"
#include "Integrations/WatchFolders/WatchFolderStore.h"
#include "Models/AIPrompt.h"
#include "Models/Recording.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Recording/RecordingSettings.h"

#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/TestUserDefaults.h"

#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

QCoro::Task<std::shared_ptr<AppServices>> demoContainer(int *builds)
{
    ++*builds;
    co_return AppServices::demo();
}

// The production container, with watched folders listed before the start-up
// work reads them.
QCoro::Task<std::shared_ptr<AppServices>> productionWithFolders(UserDefaults *defaults, QStringList enabled,
                                                                QStringList disabled)
{
    auto build = AppServices::production(*defaults);
    auto services = co_await std::move(build);
    auto &store = *services->integrations.watchFolderStore;
    for (const QString &path : enabled)
        store.addFolder(path);
    for (const QString &path : disabled) {
        store.addFolder(path);
        store.setEnabled(store.folders().last().id, false);
    }
    co_return services;
}

QByteArray writeGarbageStore()
{
    const QString path = ModelContainerFactory::storePath();
    QDir().mkpath(QFileInfo(path).path());
    QFile store(path);
    EXPECT_TRUE(store.open(QIODevice::WriteOnly));
    const QByteArray garbage(10'000, 'g');
    store.write(garbage);
    return garbage;
}

QByteArray storeBytes()
{
    QFile store(ModelContainerFactory::storePath());
    EXPECT_TRUE(store.open(QIODevice::ReadOnly));
    return store.readAll();
}

} // namespace

TEST(AppBoot, ALibraryThatCannotOpenBlocksUntilARetrySucceeds)
{
    FreshDataHome home;
    TestUserDefaults defaults;
    const QByteArray garbage = writeGarbageStore();
    AppBoot boot([&defaults] { return AppServices::production(*defaults); });
    StartupViewModel startup(boot);
    EXPECT_EQ(startup.phase(), StartupViewModel::Phase::Starting);

    boot.start();
    ASSERT_TRUE(waitUntil([&] { return startup.phase() == StartupViewModel::Phase::Failed; }, 30s));
    EXPECT_TRUE(startup.failureMessage().contains(ModelContainerFactory::storePath()))
        << startup.failureMessage().toStdString();
    // No container at all, and certainly not the demo.
    EXPECT_EQ(boot.services(), nullptr);
    spinFor(200ms);
    EXPECT_EQ(boot.state(), AppBoot::State::failed);
    EXPECT_EQ(storeBytes(), garbage);

    // The user moved the damaged file away; the retry opens a new library.
    ASSERT_TRUE(QFile::rename(ModelContainerFactory::storePath(), home.home().filePath(QStringLiteral("kept"))));
    startup.retry();
    ASSERT_TRUE(waitUntil([&] { return startup.phase() == StartupViewModel::Phase::Ready; }, 30s));
    ASSERT_TRUE(boot.services());
    EXPECT_FALSE(boot.services()->isDemo);
    EXPECT_TRUE(startup.failureMessage().isEmpty());
    // The start-up work after the container (migrations, prewarm, spool) ends before the services go.
    ASSERT_TRUE(waitUntil([&] { return boot.isStartupWorkFinished(); }, 30s));
}

TEST(AppBoot, EveryCallerSharesTheOneBoot)
{
    int builds = 0;
    AppBoot boot([&builds] { return demoContainer(&builds); });
    auto firstWaiter = boot.ready();
    auto secondWaiter = boot.ready();
    boot.start();
    boot.start();
    const auto first = runTask(std::move(firstWaiter));
    const auto second = runTask(std::move(secondWaiter));
    boot.start();
    EXPECT_EQ(builds, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(runTask(boot.ready()), first);
    ASSERT_TRUE(waitUntil([&] { return boot.isStartupWorkFinished(); }));
}

// The last start-up steps wait for the gate (the main window's first frame
// of the interface); what comes before it runs without waiting.
TEST(AppBoot, TheLastStepsWaitForTheGate)
{
    int builds = 0;
    QTimer opener;
    opener.setSingleShot(true);
    bool reached = false;
    AppBoot boot([&builds] { return demoContainer(&builds); });
    boot.setLateWorkGate([&opener, &reached]() -> QCoro::Task<void> {
        reached = true;
        co_await qCoro(&opener, &QTimer::timeout);
    });
    boot.start();
    ASSERT_TRUE(waitUntil([&] { return reached; }, 30s));
    EXPECT_EQ(boot.state(), AppBoot::State::ready);
    spinFor(200ms);
    EXPECT_FALSE(boot.isStartupWorkFinished());

    opener.start(0);
    ASSERT_TRUE(waitUntil([&] { return boot.isStartupWorkFinished(); }, 30s));
}

// The watched folders follow the switch from the first moment: only the
// enabled folders, none at all while watching is switched off, and the
// enabled ones when nobody ever touched the switch.
TEST(AppBoot, StartupAppliesTheWatchedFolderSwitch)
{
    struct Case
    {
        std::optional<bool> watchEnabled;
        int expectedWatchers;
    };
    for (const Case &c : {Case{false, 0}, Case{true, 1}, Case{std::nullopt, 1}}) {
        SCOPED_TRACE(c.watchEnabled ? (*c.watchEnabled ? "on" : "off") : "never set");
        FreshDataHome home;
        TestUserDefaults defaults;
        if (c.watchEnabled)
            defaults->setValue(AppSettings::watchEnabled, *c.watchEnabled);
        defaults->setValue(LocalAICommandsSettings::helperBannerDismissedThisLaunch, true);
        const QString on = home.home().makeDir(QStringLiteral("Inbox"));
        const QString off = home.home().makeDir(QStringLiteral("Paused"));
        LogCapture log;
        AppBoot boot([&] { return productionWithFolders(defaults.get(), {on}, {off}); });
        boot.start();
        ASSERT_TRUE(waitUntil([&] { return boot.isStartupWorkFinished(); }, 30s)) << int(boot.state());
        EXPECT_EQ(boot.services()->integrations.multiWatchFolderService->activeFolderCount(), c.expectedWatchers);
        // The background ingest scheduler is registered after the spool drain.
        EXPECT_TRUE(log.contains(QStringLiteral("Background ingest scheduler registered")));
        // The per-launch banner dismissal was reset and the one-time passes ran.
        EXPECT_FALSE(defaults->value(LocalAICommandsSettings::helperBannerDismissedThisLaunch));
        EXPECT_TRUE(defaults->value(RecordingSettings::bookmarkBackfillCompleted));
        EXPECT_TRUE(defaults->value(RecordingSettings::mixedBackfillCompleted));
        // The launch prewarm runs on after the start-up work and still reads
        // these settings: it ends before they go.
        EXPECT_TRUE(waitUntil(
            [&] { return log.contains(QStringLiteral("prewarm outcome")) || log.contains(QStringLiteral("prewarm failed")); },
            30s));
    }
}

TEST(AppBoot, TheDemoWritesNothingOfTheUsers)
{
    FreshDataHome home;
    TestUserDefaults defaults;
    defaults->setValue(LocalAICommandsSettings::helperBannerDismissedThisLaunch, true);
    int builds = 0;
    AppBoot boot([&builds] { return demoContainer(&builds); });
    boot.start();
    ASSERT_TRUE(waitUntil([&] { return boot.isStartupWorkFinished(); }, 30s));
    ASSERT_TRUE(boot.services()->isDemo);

    // Its per-launch writes went to its own settings file.
    EXPECT_TRUE(boot.services()->defaults->contains(LocalAICommandsSettings::helperBannerDismissedThisLaunch));
    const auto reopened = defaults.reopened();
    EXPECT_TRUE(reopened->value(LocalAICommandsSettings::helperBannerDismissedThisLaunch));
    EXPECT_FALSE(reopened->contains(RecordingSettings::bookmarkBackfillCompleted));
    EXPECT_FALSE(QFile::exists(ModelContainerFactory::storePath()));
    EXPECT_EQ(boot.services()->integrations.multiWatchFolderService->activeFolderCount(), 0);
}

// The built-in prompts fill a new library at start-up; a library that already
// has prompts (one the user deleted, here) is left as it is.
TEST(AppBoot, StartupSeedsTheBuiltInPromptsIntoANewLibraryOnly)
{
    FreshDataHome home;
    TestUserDefaults defaults;
    const auto bootOnce = [&defaults](const std::function<void(ModelContext &)> &check) {
        AppBoot boot([&defaults] { return AppServices::production(*defaults); });
        boot.start();
        ASSERT_TRUE(waitUntil([&] { return boot.isStartupWorkFinished(); }, 30s));
        check(boot.services()->persistence.modelContainer->mainContext());
    };
    const qsizetype builtIn = BuiltInPromptTemplates::all().size();
    ASSERT_GT(builtIn, 1);
    bootOnce([&](ModelContext &context) {
        const auto prompts = context.fetch<AIPrompt>();
        ASSERT_EQ(qsizetype(prompts.size()), builtIn);
        context.deleteModel(prompts.front());
        context.save();
    });
    bootOnce([&](ModelContext &context) { EXPECT_EQ(context.fetchCount<AIPrompt>(), builtIn - 1); });
}

// A meeting the last run finished but did not transcribe (its row still
// pending) is taken up by the boot, through the container's own service and
// with every meeting service started; a run that fails leaves it pending for
// the next launch and is not repeated.
TEST(AppBoot, StartupTakesUpTheMeetingsAPreviousRunLeftPending)
{
    FreshDataHome home;
    TestUserDefaults defaults;
    QUuid pendingID;
    {
        const auto previousRun = ModelContainerFactory::makePersistentContainer();
        const auto row = Recording::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), 60.0, std::nullopt,
                                         RecordingSource::mixed, QStringLiteral("Planning"), std::nullopt, std::nullopt,
                                         std::nullopt, QStringLiteral("gone.meta.json"), true);
        pendingID = row->id();
        previousRun->mainContext().insert(row);
        previousRun->mainContext().save();
    }
    LogCapture log;
    AppBoot boot([&defaults] { return AppServices::production(*defaults); });
    boot.start();
    ASSERT_TRUE(waitUntil([&] { return boot.isStartupWorkFinished(); }, 60s));
    const auto services = boot.services();
    ASSERT_TRUE(services);
    const LifecycleServices &lifecycle = services->lifecycle;
    EXPECT_TRUE(lifecycle.meetingTranscription->isStarted());
    EXPECT_TRUE(lifecycle.meetingNotificationsCoordinator->isStarted());
    EXPECT_TRUE(services->recording.activeRecordings->onStopMeeting);
    EXPECT_TRUE(services->recording.detectedCalls->onStartCapture);

    // Its sidecar is gone, so the run fails: logged, the row kept pending.
    ASSERT_TRUE(waitUntil([&] { return lifecycle.meetingTranscription->isIdle(); }, 30s));
    ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("was not transcribed")); }, 30s));
    EXPECT_EQ(log.linesContaining(QStringLiteral("Transcribing meeting recording")).size(), 1);
    EXPECT_EQ(lifecycle.meetingTranscription->resumePending(), 0);
    spinFor(300ms);
    EXPECT_EQ(log.linesContaining(QStringLiteral("Transcribing meeting recording")).size(), 1);
    const auto rows = services->persistence.modelContainer->mainContext().fetch<Recording>();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->id(), pendingID);
    EXPECT_TRUE(rows[0]->transcriptionPending());
}
