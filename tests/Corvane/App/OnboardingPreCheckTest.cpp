// Before the library opens: onboarding is marked done when both of its
// capabilities are there already, kept when it was asked for, and nothing is
// read once it is done. Automation is handed the library only after the
// stored data was migrated.
#include "Corvane/App/AppBoot.h"
#include "Corvane/App/AppSettings.h"
#include "Corvane/App/OnboardingPreCheck.h"

#include "FreshDataHome.h"

#include "Permissions/FakePermissionsService.h"
#include "Permissions/PermissionKind.h"
#include "Recording/RecordingSettings.h"

#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/TestUserDefaults.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// Runs the pre-check against throwaway settings and a fake permissions service, then boots the
// application over an empty data home to observe the order of its steps. The first test walks a
// table and compares the stored completion flag and the log after each run. The second wraps the
// boot's hooks in closures that set local flags at the moment they are called, so order is proved
// by what was already true then. The two texts here are matched against the log and have to follow
// the wording of the messages.
const QString skippedLine = QStringLiteral("Boot TCC pre-check skipped — onboarding.forceShow override is set.");
const QString grantedLine =
    QStringLiteral("Boot TCC pre-check: both onboarding permissions already granted — skipping onboarding.");

} // namespace

TEST(OnboardingPreCheck, MarksOnboardingDoneOnlyWhenBothCapabilitiesAreThere)
{
    using Status = PermissionStatus;
    // The first five fields set up a run and the last two are its expected outcome. An empty line
    // means the pre-check must log nothing of its own.
    struct Case
    {
        const char *name;
        bool forceShow;
        bool completed;
        Status microphone;
        Status screenRecording;
        bool completedAfter;
        std::optional<QString> line;
    };
    // The override wins over granted permissions, so "forced" stays not done, but it does not
    // clear a flag already set, so "forced after completion" stays done. In "completed" both
    // permissions are denied and the flag still holds, with no line logged.
    const std::vector<Case> cases{
        {"both granted", false, false, Status::granted, Status::granted, true, grantedLine},
        {"system audio not determined", false, false, Status::granted, Status::notDetermined, false, std::nullopt},
        {"no microphone", false, false, Status::denied, Status::granted, false, std::nullopt},
        {"forced", true, false, Status::granted, Status::granted, false, skippedLine},
        {"forced after completion", true, true, Status::granted, Status::granted, true, skippedLine},
        {"completed", false, true, Status::denied, Status::denied, true, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh settings for each case, so a flag set by one run can't decide the next.
        TestUserDefaults defaults;
        defaults->setValue(AppSettings::onboardingForceShow, c.forceShow);
        defaults->setValue(AppSettings::hasCompletedOnboarding, c.completed);
        FakePermissionsService permissions(
            {{PermissionKind::microphone, c.microphone}, {PermissionKind::screenRecording, c.screenRecording}});
        LogCapture log;
        runTask(OnboardingPreCheck::run(*defaults, permissions));
        EXPECT_EQ(defaults->value(AppSettings::hasCompletedOnboarding), c.completedAfter);
        // Both messages share this prefix, so one check works both ways: a case with a line must
        // log it, and a case without one must log neither.
        EXPECT_EQ(log.contains(QStringLiteral("Boot TCC pre-check")), c.line.has_value())
            << log.lines().join(u'\n').toStdString();
        if (c.line) {
            EXPECT_TRUE(log.contains(*c.line));
        }
        EXPECT_EQ(permissions.requestCount(), 0) << "only statuses are read";
    }
}

// The pre-check runs before the container is built; the automation entry
// points are told only once the three migrations have run.
TEST(OnboardingPreCheck, RunsBeforeTheLibraryAndAutomationWaitsForTheMigrations)
{
    FreshDataHome home;
    TestUserDefaults defaults;
    bool checked = false;
    bool builtAfterCheck = false;
    // The closures capture by reference, and checked, builtAfterCheck and the settings are
    // declared before the boot so that they outlive it.
    AppBoot boot([&]() -> QCoro::Task<std::shared_ptr<AppServices>> {
        // Taken on entry to the build, before any service exists. Had the pre-check come later,
        // this would stay false even though checked ends up true.
        builtAfterCheck = checked;
        auto build = AppServices::production(*defaults);
        co_return co_await std::move(build);
    });
    boot.setPreCheck([&]() -> QCoro::Task<void> {
        checked = true;
        co_return;
    });
    // Optional so that a signal that never came can be told from one that came too early.
    std::optional<bool> migratedWhenTold;
    bool readyWhenTold = false;
    // Connected before start() so the signal can't be missed. State and backfill flags are read
    // inside the handler, because by the end of start-up they would be set whatever the order had
    // been.
    QObject::connect(&boot, &AppBoot::migrated, [&] {
        readyWhenTold = boot.state() == AppBoot::State::ready;
        migratedWhenTold = defaults->value(RecordingSettings::mixedBackfillCompleted)
            && defaults->value(RecordingSettings::bookmarkBackfillCompleted);
    });
    boot.start();
    // Waits for all start-up work rather than for the signal, so a missing signal fails the check
    // below with its own message. The state is printed on a timeout.
    ASSERT_TRUE(waitUntil([&] { return boot.isStartupWorkFinished(); }, 30s)) << int(boot.state());
    EXPECT_TRUE(builtAfterCheck);
    ASSERT_TRUE(migratedWhenTold.has_value()) << "automation was never told";
    EXPECT_TRUE(*migratedWhenTold) << "automation was told before the migrations had run";
    EXPECT_TRUE(readyWhenTold);
    EXPECT_TRUE(boot.isMigrated());
}
