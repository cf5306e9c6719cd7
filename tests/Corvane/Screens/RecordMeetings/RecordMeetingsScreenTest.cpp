// The meeting-recording pane: the screen-recording permission over the
// in-memory permissions, the auto-stop delay's choices over stored values,
// every change reaching a real meeting lifecycle in order, and the pane
// drawn in both schemes over the demo container.
#include "Corvane/App/AppServices.h"
#include "Corvane/Screens/RecordMeetings/AutoStopDelay.h"
#include "Corvane/Screens/RecordMeetings/RecordMeetingsViewModel.h"
#include "Permissions/FakePermissionsService.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Recording/Meetings/MeetingLifecycle.h"
#include "Recording/Meetings/MeetingsSettings.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/Screens/ScreenFixture.h"
#include "support/TestUserDefaults.h"
#include "support/HeldPermissions.h"
#include "support/ViewModelTesting.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

using MeetingsStatus = RecordMeetingsViewModel::Status;

// A lifecycle that never records: only its delay is looked at here.
struct IdleLifecycle
{
    // Declared before the lifecycle, which works on its main context, so the store is created
    // first and destroyed last.
    ModelContainer store{ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(), ModelConfiguration::inMemory()};
    std::shared_ptr<MeetingLifecycle> lifecycle = std::make_shared<MeetingLifecycle>(
        nullptr, store.mainContext(), 30, [](const QString &) { return std::optional<QString>(); },
        [](QString) -> QCoro::Task<bool> { co_return false; });
};

// The choices are 0, 5, 10, 20 and 30 seconds. 2 is nearer to 0 and 3 nearer to 5; 15 lies midway
// between 10 and 20 and gives 10, as 25 gives 20. Numbers outside the range go to the nearer end.
TEST(AutoStopDelayTest, AStoredNumberShowsTheNearestChoiceAndTiesShowTheShorterOne)
{
    struct Row
    {
        qint64 stored;
        AutoStopDelay shown;
    };
    // The two ends of the type are there because a distance worked out by plain subtraction would
    // overflow: 0 minus the least value doesn't fit in a qint64.
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    constexpr qint64 least = std::numeric_limits<qint64>::min();
    for (const Row &row :
         {Row{0, AutoStopDelay::immediately}, Row{2, AutoStopDelay::immediately}, Row{3, AutoStopDelay::fiveSeconds},
          Row{7, AutoStopDelay::fiveSeconds}, Row{15, AutoStopDelay::tenSeconds}, Row{25, AutoStopDelay::twentySeconds},
          Row{30, AutoStopDelay::thirtySeconds}, Row{-4, AutoStopDelay::immediately},
          Row{120, AutoStopDelay::thirtySeconds}, Row{most, AutoStopDelay::thirtySeconds},
          Row{least, AutoStopDelay::immediately}}) {
        EXPECT_EQ(AutoStopDelays::nearest(row.stored), row.shown) << row.stored;
    }
    // Unlike nearest, fromSeconds accepts exact choices alone: 15 gives nothing instead of the 10
    // that nearest shows.
    EXPECT_EQ(AutoStopDelays::fromSeconds(20), AutoStopDelay::twentySeconds);
    EXPECT_EQ(AutoStopDelays::fromSeconds(15), std::nullopt);
}

// One row of the table: the status the fake starts with, the status the pane shows, and the word
// its log line ends in.
struct RecordPermissionCase
{
    PermissionStatus seeded;
    MeetingsStatus shown;
    const char *logged;
};

// Empty, because it serves only to tie the tests to their parameter type.
class RecordMeetingsPermission : public testing::TestWithParam<RecordPermissionCase>
{
};

TEST_P(RecordMeetingsPermission, TheScreenRecordingStatusIsReadWhenThePaneOpens)
{
    const RecordPermissionCase row = GetParam();
    LogCapture log(LogCapture::Reveal::everything);
    // Only screen recording counts: the microphone's grant is not this row's.
    FakePermissionsService permissions(
        {{PermissionKind::screenRecording, row.seeded}, {PermissionKind::microphone, PermissionStatus::granted}});
    TestUserDefaults defaults;
    RecordMeetingsViewModel viewModel(permissions, *defaults, {});
    // The test asks for no refresh: constructing the view model starts the read, and this waits
    // for its end.
    ASSERT_TRUE(waitUntil([&] { return !viewModel.isBusy(); }));
    EXPECT_EQ(viewModel.status(), row.shown);
    EXPECT_TRUE(log.contains(QStringLiteral("refreshStatus -> ") + QLatin1String(row.logged)));

    // Opening the system settings changes nothing until the pane is read again.
    viewModel.openSystemSettings();
    // Looked at right after the call, which must not guess at what the user will do in the system
    // settings.
    EXPECT_EQ(viewModel.status(), row.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RecordMeetingsPermission,
    testing::Values(RecordPermissionCase{PermissionStatus::notDetermined, MeetingsStatus::NotDetermined, "notDetermined"},
                    RecordPermissionCase{PermissionStatus::denied, MeetingsStatus::Denied, "denied"},
                    RecordPermissionCase{PermissionStatus::granted, MeetingsStatus::Granted, "granted"},
                    RecordPermissionCase{PermissionStatus::restartRequired, MeetingsStatus::RestartRequired, "restartRequired"}));

TEST(RecordMeetingsViewModelTest, ARequestTurnsTheRowToItsAnswerAndAnEqualAnswerRedrawsNothing)
{
    LogCapture log(LogCapture::Reveal::everything);
    FakePermissionsService permissions;
    TestUserDefaults defaults;
    RecordMeetingsViewModel viewModel(permissions, *defaults, {});
    ASSERT_TRUE(waitUntil([&] { return !viewModel.isBusy(); }));
    // Created after the first read is over, so that read's own change isn't counted.
    QSignalSpy changed(&viewModel, &RecordMeetingsViewModel::statusChanged);

    viewModel.requestPermission();
    ASSERT_TRUE(waitUntil([&] { return !viewModel.isBusy(); }));
    EXPECT_EQ(viewModel.status(), MeetingsStatus::Granted);
    EXPECT_TRUE(log.contains(QStringLiteral("requestPermission -> granted")));

    // Read again: the same answer is logged but notifies nobody.
    viewModel.refreshStatus();
    ASSERT_TRUE(waitUntil([&] { return !viewModel.isBusy(); }));
    // The one signal is from the request; the second read found the same status.
    EXPECT_EQ(changed.size(), 1);
    // One line, from the refresh just made. The read at construction came before the grant and
    // logged another status.
    EXPECT_EQ(log.linesContaining(QStringLiteral("refreshStatus -> granted")).size(), 1);
}

TEST(RecordMeetingsViewModelTest, RestartNowAsksThePermissionsServiceToQuitAndReopen)
{
    LogCapture log(LogCapture::Reveal::everything);
    FakePermissionsService permissions({{PermissionKind::screenRecording, PermissionStatus::restartRequired}});
    TestUserDefaults defaults;
    RecordMeetingsViewModel viewModel(permissions, *defaults, {});
    ASSERT_TRUE(waitUntil([&] { return !viewModel.isBusy(); }));
    viewModel.restartNow();
    // Two lines for the two ends of the call: the view model passes it on and the service receives
    // it. The fake doesn't quit, so the status stays as it was.
    EXPECT_TRUE(log.contains(QStringLiteral("restartNow — invoking quitAndReopen")));
    EXPECT_TRUE(log.contains(QStringLiteral("quitAndReopen() — fake no-op")));
    EXPECT_EQ(viewModel.status(), MeetingsStatus::RestartRequired);
}

TEST(RecordMeetingsViewModelTest, WithTheKeyAbsentThirtySecondsIsShown)
{
    FakePermissionsService permissions;
    TestUserDefaults defaults;
    RecordMeetingsViewModel viewModel(permissions, *defaults, {});
    // The picker and the lifecycle each work out their value for a missing key, and the two have
    // to agree, or the pane would show a delay that isn't in force. The permission read needn't be
    // over for this.
    EXPECT_EQ(viewModel.autoStopDelay(), 30);
    EXPECT_EQ(MeetingLifecycle::configuredAutoStopDelay(*defaults), 30);
}

// Quick picks, then writes from elsewhere: the lifecycle always ends with the
// last value stored, clamped, while the picker shows the nearest choice and
// a value that is no choice stays stored as it was written.
TEST(RecordMeetingsViewModelTest, EveryChangeReachesTheLifecycleInOrderSoTheLastOneIsInForce)
{
    // Declared before the view model, so it is still there for each change made below.
    IdleLifecycle meetings;
    FakePermissionsService permissions;
    TestUserDefaults defaults;
    RecordMeetingsViewModel viewModel(permissions, *defaults, meetings.lifecycle);
    QSignalSpy shown(&viewModel, &RecordMeetingsViewModel::autoStopDelayChanged);

    // No wait between the picks or before the checks: each one has to reach the lifecycle within
    // its own call, so an earlier value can't arrive late and win. From 30 at the start this makes
    // three changes and three signals.
    viewModel.chooseAutoStopDelay(5);
    viewModel.chooseAutoStopDelay(20);
    viewModel.chooseAutoStopDelay(0);
    EXPECT_EQ(meetings.lifecycle->autoStopDelaySeconds(), 0);
    EXPECT_EQ(defaults->value(MeetingsSettings::autoStopDelaySeconds), 0);
    EXPECT_EQ(viewModel.autoStopDelay(), 0);
    EXPECT_EQ(shown.size(), 3);

    // picker is the nearest choice and lifecycle the value in force, both worked out from written.
    struct Row
    {
        qint64 written;
        int picker;
        qint64 lifecycle;
    };
    // 120 shows as 30 but is in force as 120; 600 is cut to 180; 7 shows as 5 yet counts as 7; -4
    // is raised to 0. The picker's limit of 30 is thus not the lifecycle's.
    for (const Row &row : {Row{120, 30, 120}, Row{600, 30, 180}, Row{7, 5, 7}, Row{-4, 0, 0}}) {
        defaults->setValue(MeetingsSettings::autoStopDelaySeconds, row.written);
        EXPECT_EQ(viewModel.autoStopDelay(), row.picker) << row.written;
        EXPECT_EQ(meetings.lifecycle->autoStopDelaySeconds(), row.lifecycle) << row.written;
        // Showing a nearest choice must not write it back, or opening the pane would change the
        // user's setting.
        EXPECT_EQ(defaults->value(MeetingsSettings::autoStopDelaySeconds), row.written);
    }
    // 0 → 30 → 30 (600) → 5 → 0: the unchanged choice notified nobody.
    EXPECT_EQ(shown.size(), 6);

    // Choosing the choice already shown replaces a hand-written value.
    defaults->setValue(MeetingsSettings::autoStopDelaySeconds, qint64(120));
    // The picker already shows 30 for the stored 120, so the choice can't be skipped as unchanged:
    // the store and the lifecycle still have to go from 120 to 30.
    viewModel.chooseAutoStopDelay(30);
    EXPECT_EQ(defaults->value(MeetingsSettings::autoStopDelaySeconds), 30);
    EXPECT_EQ(meetings.lifecycle->autoStopDelaySeconds(), 30);
}

TEST(RecordMeetingsViewModelTest, ANumberThatIsNoChoiceIsNotStoredAndWithoutALifecycleAChoiceIsOnlyStored)
{
    LogCapture log;
    FakePermissionsService permissions;
    TestUserDefaults defaults;
    RecordMeetingsViewModel viewModel(permissions, *defaults, {});
    // A pick isn't rounded as a stored number is: 15 would show as 10, but chosen it is refused
    // and the key stays absent.
    viewModel.chooseAutoStopDelay(15);
    EXPECT_FALSE(defaults->contains(MeetingsSettings::autoStopDelaySeconds));
    EXPECT_TRUE(log.contains(QStringLiteral("15 is not a choice")));

    // The empty lifecycle passed above doesn't stop a valid choice from being stored and shown.
    viewModel.chooseAutoStopDelay(10);
    EXPECT_EQ(defaults->value(MeetingsSettings::autoStopDelaySeconds), 10);
    EXPECT_EQ(viewModel.autoStopDelay(), 10);
}

TEST(RecordMeetingsViewModelTest, ALifecycleThatIsGoneIsNotReached)
{
    // Held by pointer so that the test can destroy it while the view model lives on.
    auto meetings = std::make_unique<IdleLifecycle>();
    FakePermissionsService permissions;
    TestUserDefaults defaults;
    RecordMeetingsViewModel viewModel(permissions, *defaults, meetings->lifecycle);
    // Takes the store away together with the lifecycle. The view model must not keep the lifecycle
    // alive, since it would then work on a context that is gone; the choice below is just stored.
    meetings.reset();
    viewModel.chooseAutoStopDelay(20);
    EXPECT_EQ(defaults->value(MeetingsSettings::autoStopDelaySeconds), 20);
}

// The answer to a request that comes after the pane is gone reaches nothing:
// the pane that lives takes it (and says so in the log), the destroyed one
// does not; nor do later changes of the setting reach it.
TEST(RecordMeetingsViewModelTest, TheDestroyedPaneLeavesNoWorkBehind)
{
    // The living pane goes first, to show that the line is logged when someone is there to take
    // the answer.
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "destroyed while asking" : "alive");
        // Holds its answer back until the gate opens, which lets the test destroy the pane between
        // the request and the answer.
        HeldPermissions permissions;
        TestUserDefaults defaults;
        LogCapture log(LogCapture::Reveal::everything);
        auto viewModel = std::make_unique<RecordMeetingsViewModel>(permissions, *defaults,
                                                                   std::weak_ptr<MeetingLifecycle>());
        viewModel->requestPermission();
        ASSERT_TRUE(viewModel->isBusy()) << "the answer has to be outstanding";
        if (destroyed)
            viewModel.reset();
        // Opened after the reset, and the events are drained before the log is read, so a late
        // answer has had its chance to arrive.
        permissions.gate.open();
        drainEvents();
        EXPECT_EQ(log.contains(QStringLiteral("requestPermission -> granted")), !destroyed);
        // No check follows: in the second round the change would run into the destroyed view model
        // if it were still listening to the settings.
        defaults->setValue(MeetingsSettings::autoStopDelaySeconds, qint64(5));
        drainEvents();
    }
}

// The pane of the running app's table over the demo: its choice reaches the
// demo's own meeting lifecycle.
TEST(RecordMeetingsScreenTest, ThePaneIsDrawnInBothSchemesAndItsChoiceReachesTheLifecycle)
{
    struct Row
    {
        const char *name;
        ScreenFixture::Scheme scheme;
    };
    for (const Row &row : {Row{"settings-recordMeetings-light", ScreenFixture::Scheme::light},
                           Row{"settings-recordMeetings-dark", ScreenFixture::Scheme::dark}}) {
        SCOPED_TRACE(row.name);
        // A new demo for each scheme, so the delay of 10 chosen in the light round doesn't carry
        // over and 30 is checked again at the start of the dark one.
        ScreenFixture fixture;
        QQuickItem *view = fixture.show(QStringLiteral("settings.recordMeetings"), {640, 420}, row.scheme);
        ASSERT_NE(view, nullptr);
        auto *viewModel = qobject_cast<RecordMeetingsViewModel *>(fixture.viewModel());
        ASSERT_NE(viewModel, nullptr);
        // The button depends on the status, so the first read has to be over before it is looked
        // at.
        ASSERT_TRUE(waitUntil([&] { return !viewModel->isBusy(); }));
        // The demo has asked nothing yet: the request button shows.
        QQuickItem *action = fixture.item(QStringLiteral("permissionAction"));
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->isVisible());
        ASSERT_NE(fixture.item(QStringLiteral("autoStop30")), nullptr);
        // Nothing is stored yet, so the picker starts at the 30 seconds of a missing key.
        EXPECT_TRUE(fixture.item(QStringLiteral("autoStop30"))->property("checked").toBool());

        viewModel->chooseAutoStopDelay(10);
        // Read from the demo's own services, not from the view model, which shows that the pane
        // was wired to that lifecycle when it was created.
        EXPECT_EQ(fixture.services().lifecycle.meetingLifecycle->autoStopDelaySeconds(), 10);
        EXPECT_TRUE(fixture.item(QStringLiteral("autoStop10"))->property("checked").toBool());
        const QImage image = fixture.grab(QString::fromLatin1(row.name));
        // The picture is measured in device pixels: at a ratio of 2 the 640 by 420 window gives
        // 1280 by 840.
        EXPECT_EQ(image.size(), QSize(640, 420) * fixture.window()->devicePixelRatio());
    }
}

} // namespace
