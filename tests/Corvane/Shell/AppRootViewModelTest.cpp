// The main window's root: onboarding until completed or suppressed by an
// administrator, following later writes of either setting; the toast feeds
// (memory pressure, route changes, dictation, the automatic-export
// suggestion) run only while the main interface is shown; the suggestion's
// way to the export settings.
#include "Corvane/App/AppSettings.h"
#include "Corvane/AppState/AppCoordinator.h"
#include "Corvane/AppState/AppEventBus.h"
#include "Corvane/AppState/ShellSettings.h"
#include "Corvane/App/ScreenTable.h"
#include "Corvane/Shell/ScreenRoute.h"
#include "Corvane/Shell/AppRootViewModel.h"
#include "Integrations/Destinations/ExportFolderStore.h"
#include "Integrations/Hotkeys/LiveDictationStatus.h"

#include "support/TempDir.h"
#include "support/TestUserDefaults.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Wires the view model to sources that the tests drive by hand. The lambdas capture this and the
// model may call them while it is being constructed, so the members they touch must be declared
// before model. The defaults are held by reference and have to outlive the Root.
struct Root
{
    // `settingsWindow`: whether the application has a settings window to open.
    explicit Root(TestUserDefaults &defaults, bool settingsWindow = true,
                  const ScreenRoutes &routes = ScreenTable::routes(),
                  std::shared_ptr<ExportFolderStore> vault = nullptr)
        : model({*defaults,
                 coordinator,
                 routes,
                 nullptr,
                 [this] {
                     // A new subscription sees only what is sent after it.
                     ++subscriptions;
                     // Assigning a new channel cuts off whatever was sent earlier. The returned
                     // object feeds from the same stream as the member, which is why a test can
                     // send through root.levels and reach the model.
                     levels = AsyncChannel<MemoryPressureLevel>();
                     return levels;
                 },
                 [this] {
                     // Renewed in the same way as the pressure channel, but not counted:
                     // subscriptions tells only how often the memory pressure feed was started.
                     states = AsyncChannel<RecorderState>();
                     return states;
                 },
                 &dictation,
                 {},
                 dir.path(),
                 &bus,
                 settingsWindow ? std::function<void()>([this, &defaults] {
                     // What the settings window would open on.
                     openedOn << defaults->value(AppSettings::settingsLastCategory);
                 })
                                : std::function<void()>(),
                 {},
                 {},
                 {},
                 std::move(vault)})
    {
    }

    TempDir dir;
    AppCoordinator coordinator;
    AsyncChannel<MemoryPressureLevel> levels;
    AsyncChannel<RecorderState> states;
    LiveDictationStatus dictation;
    AppEventBus bus;
    // One entry for each opening of the settings window, holding the category stored at that
    // moment. An entry of "export" therefore proves that the category was written before the
    // window was opened, not after.
    QStringList openedOn;
    int subscriptions = 0;
    // Declared last so that it is built after the channels, bus, coordinator and counter it uses,
    // and destroyed before them. Placed above subscriptions, it would have its first subscription
    // wiped out by that member's initialiser.
    AppRootViewModel model;
};

} // namespace

// Either setting alone is enough for the main interface: completed false with suppressed true
// gives true, and only false with false leaves onboarding on screen.
TEST(AppRoot, OnboardingOrTheMainInterfaceAsTheSettingsSay)
{
    struct Row
    {
        const char *name;
        bool completed;
        bool suppressed;
        bool main;
    };
    const std::vector<Row> cases{
        {"fresh", false, false, false},
        {"completed", true, false, true},
        {"suppressed by an administrator", false, true, true},
        {"both", true, true, true},
    };
    for (const Row &row : cases) {
        SCOPED_TRACE(row.name);
        TestUserDefaults defaults;
        defaults->setValue(AppSettings::hasCompletedOnboarding, row.completed);
        defaults->setValue(ShellSettings::mdmOnboardingSuppressed, row.suppressed);
        // Both settings are written before this line because the starting state is read during
        // construction; no event loop turn lies between here and the expectations.
        Root root(defaults);
        EXPECT_EQ(root.model.showsMainInterface(), row.main);
        // The feed is started by construction itself when the main interface shows, exactly once,
        // and not at all during onboarding.
        EXPECT_EQ(root.subscriptions, row.main ? 1 : 0);
        EXPECT_EQ(defaults->value(AppSettings::hasCompletedOnboarding), row.completed)
            << "the administrator's switch does not complete onboarding";
    }
}

TEST(AppRoot, FollowsLaterWritesAndFeedsTheToastOnlyWhileShown)
{
    TestUserDefaults defaults;
    Root root(defaults);
    QSignalSpy shown(&root.model, &AppRootViewModel::showsMainInterfaceChanged);

    // Goes into the channel the member started with, which nobody has subscribed to. Completing
    // onboarding later replaces that channel, so this warning cannot surface afterwards.
    root.levels.send(MemoryPressureLevel::warning);
    // Gives a feed that was wrongly started the chance to deliver; without this the next
    // expectation would hold trivially.
    QCoreApplication::processEvents();
    EXPECT_FALSE(root.model.memoryPressureToast()->isPresented()) << "no feed during onboarding";

    // Stores the setting that the model also watches. The two paths must not add up: the spy
    // counts one notice for one change.
    root.model.completeOnboarding();
    EXPECT_TRUE(root.model.showsMainInterface());
    EXPECT_EQ(shown.count(), 1);
    EXPECT_TRUE(defaults->value(AppSettings::hasCompletedOnboarding));
    root.levels.send(MemoryPressureLevel::critical);
    // Channel delivery needs the event loop, so the result is polled for up to two seconds instead
    // of being read at once.
    QTRY_VERIFY_WITH_TIMEOUT(root.model.memoryPressureToast()->isPresented(), 2000);

    // Written elsewhere (a reset from the settings window, say).
    defaults->setValue(AppSettings::hasCompletedOnboarding, false);
    // Read straight after the write with no event processing between, so the model has to react to
    // a changed setting synchronously.
    EXPECT_FALSE(root.model.showsMainInterface());
    EXPECT_EQ(shown.count(), 2);
}

TEST(AppRoot, RouteAndDictationToastsFollowTheirSourcesWhileShown)
{
    TestUserDefaults defaults;
    defaults->setValue(AppSettings::hasCompletedOnboarding, true);
    Root root(defaults);
    auto &route = *root.model.routeChangeToast();
    auto &dictation = *root.model.dictationErrorToast();

    // The recorder states arrive through a channel and are polled for, whereas the dictation
    // status further down takes effect within the call and is checked directly.
    root.states.send(RecorderEvent::Interrupted{InterruptionReason::routeChange()});
    QTRY_VERIFY_WITH_TIMEOUT(route.isPresented(), 2000);
    EXPECT_EQ(route.phase(), RouteChangeToastViewModel::Phase::Paused);
    root.states.send(RecorderEvent::Recording{});
    QTRY_COMPARE_WITH_TIMEOUT(route.phase(), RouteChangeToastViewModel::Phase::Resumed, 2000);

    root.dictation.setCurrentState(DictationState::failed(DictationError::targetAppGone()));
    EXPECT_TRUE(dictation.isPresented());
    root.dictation.setCurrentState(DictationState::idle());
    EXPECT_TRUE(dictation.isPresented()) << "idle leaves the notice to its timer";

    // Leaving the main interface has to do two things: take down a toast already showing, and stop
    // listening, which the second failure below checks.
    defaults->setValue(AppSettings::hasCompletedOnboarding, false);
    EXPECT_FALSE(dictation.isPresented()) << "gone with the main interface";
    root.dictation.setCurrentState(DictationState::failed(DictationError::targetAppGone()));
    EXPECT_FALSE(dictation.isPresented()) << "no feed during onboarding";
}

TEST(AppRoot, TheExportSuggestionListensOnlyWhileShownAndOpensTheExportSettings)
{
    TestUserDefaults defaults;
    Root root(defaults);
    // The same suggestion object is kept through all the switches below, so hasFiredThisLaunch
    // would betray a reaction to any of the earlier posts.
    auto &nudge = *root.model.autoExportNudge();

    root.bus.post(AppEvent::recordingFinished());
    // Nothing is signalled when an event is ignored, so a short fixed wait gives a wrong reaction
    // time to show itself.
    QTest::qWait(30);
    EXPECT_FALSE(nudge.hasFiredThisLaunch()) << "no feed during onboarding";

    root.model.completeOnboarding();
    defaults->setValue(AppSettings::hasCompletedOnboarding, false);
    root.bus.post(AppEvent::recordingFinished());
    QTest::qWait(30);
    EXPECT_FALSE(nudge.hasFiredThisLaunch()) << "the feed ended with the main interface";

    // Completing a second time must start the feed again; a model that subscribed only once would
    // stay silent from here on.
    root.model.completeOnboarding();
    root.bus.post(AppEvent::recordingFinished());
    QTRY_VERIFY_WITH_TIMEOUT(nudge.isPresented(), 2000);
    ASSERT_TRUE(nudge.canOpenSettings());
    // Acting on the suggestion also counts as dismissing it: the export category is stored, the
    // window opened, the dismissal written to the settings and the toast taken down.
    nudge.openSettings();
    EXPECT_EQ(root.openedOn, QStringList{QStringLiteral("export")});
    EXPECT_TRUE(defaults->value(ShellSettings::autoExportNudgeDismissed));
    EXPECT_FALSE(nudge.isPresented());
}

TEST(AppRoot, WithoutASettingsWindowTheSuggestionOnlyOffersItsDismissal)
{
    TestUserDefaults defaults;
    defaults->setValue(AppSettings::hasCompletedOnboarding, true);
    // Passing false hands the model an empty function for opening settings, which is how it learns
    // that there is no window.
    Root root(defaults, false);
    EXPECT_FALSE(root.model.autoExportNudge()->canOpenSettings());
    root.model.openExportSettings();
    EXPECT_FALSE(defaults->contains(AppSettings::settingsLastCategory)) << "nothing opens, nothing is stored";
}

TEST(AppRoot, WithoutAnExportPaneTheSuggestionOnlyOffersItsDismissal)
{
    TestUserDefaults defaults;
    std::vector<ScreenRoute> rows = ScreenTable::routes().rows();
    // Only the export row is taken out of the otherwise complete table, so the difference seen
    // below comes from that one route.
    std::erase_if(rows, [](const ScreenRoute &row) { return row.route == QLatin1String("settings.export"); });
    const ScreenRoutes withoutExportPane(std::move(rows));
    Root root(defaults, true, withoutExportPane);
    EXPECT_FALSE(root.model.autoExportNudge()->canOpenSettings());
    EXPECT_TRUE(root.model.canOpenSettings()) << "the window itself still opens";
}

TEST(AppRoot, SettingsOpensFromTheSidebarAndFromEventsWhileTheMainInterfaceIsShown)
{
    TestUserDefaults defaults;
    Root root(defaults);
    EXPECT_TRUE(root.model.sidebar()->canOpenSettings());

    // The event is lost, not postponed: after onboarding completes below, the first entry in
    // openedOn comes from the sidebar.
    root.bus.post(AppEvent::openSettings(SettingsCategory::about));
    QTest::qWait(30);
    EXPECT_TRUE(root.openedOn.isEmpty()) << "no window requests during onboarding";

    root.model.completeOnboarding();
    // Emitting the signal stands in for a click on the sidebar's entry. No category travels with
    // it, so the window opens on whatever is stored, here the default.
    Q_EMIT root.model.sidebar()->settingsRequested();
    EXPECT_EQ(root.openedOn, QStringList{QStringLiteral("general")}) << "the pane shown last (the default)";

    // This event names a category, which has to be stored before the window opens for "privacy" to
    // be recorded as the second entry.
    root.bus.post(AppEvent::openSettings(SettingsCategory::privacy));
    QTRY_COMPARE_WITH_TIMEOUT(root.openedOn.size(), 2, 2000);
    EXPECT_EQ(root.openedOn.back(), QStringLiteral("privacy"));

    // Shares the defaults, where onboarding is already completed, so the missing Settings entry
    // can only be due to the absent window.
    Root without(defaults, false);
    EXPECT_FALSE(without.model.canOpenSettings());
    EXPECT_FALSE(without.model.sidebar()->canOpenSettings()) << "the footer's Settings is hidden";
}

// Home's banner: only for a vault that was chosen and cannot be reached,
// following the vault's status as it changes; its button remembers the
// export pane and opens the settings window there.
TEST(AppRoot, HomesVaultBannerFollowsTheVaultAndOpensTheExportSettings)
{
    TestUserDefaults defaults;
    defaults->setValue(AppSettings::hasCompletedOnboarding, true);
    TempDir dir;
    const QString folder = dir.path() + QStringLiteral("/vault");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Shared between test and model, so that status changes made here reach the banner.
    auto vault = std::make_shared<ExportFolderStore>(*defaults);
    Root root(defaults, true, ScreenTable::routes(), vault);
    QSignalSpy changes(&root.model, &AppRootViewModel::showsVaultBannerChanged);
    EXPECT_FALSE(root.model.showsVaultBanner()) << "never chosen: Home shows no banner";

    vault->persistAndAdopt(folder);
    EXPECT_FALSE(root.model.showsVaultBanner()) << "usable";

    ASSERT_TRUE(QDir(folder).removeRecursively());
    // Deleting the folder changes nothing in the store until its status is checked again, so the
    // test asks for that itself.
    vault->recheckedStatus();
    EXPECT_TRUE(root.model.showsVaultBanner()) << "chosen, and gone";
    // The banner's value has flipped only once so far, from false to true, yet at least two
    // notices are expected: they follow the vault's status, and listeners must read the value
    // again.
    EXPECT_GE(changes.count(), 2);

    root.model.openExportSettings();
    EXPECT_EQ(root.openedOn, QStringList{QStringLiteral("export")});
    EXPECT_EQ(defaults->value(AppSettings::settingsLastCategory), QStringLiteral("export"));

    ASSERT_TRUE(QDir().mkpath(folder));
    vault->recheckedStatus();
    EXPECT_FALSE(root.model.showsVaultBanner()) << "back again";

    // Without a settings window to open there is no banner to offer.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // Both models watch the same vault, and the check that follows reaches both. Only the one with
    // a settings window may show the banner.
    Root closed(defaults, false, ScreenTable::routes(), vault);
    vault->recheckedStatus();
    EXPECT_FALSE(closed.model.showsVaultBanner());
    EXPECT_TRUE(root.model.showsVaultBanner());
}
