// The gate sheets in front of dictation and meeting capture: what each waits
// for, how it reads the statuses, what "Open Help" asks and opens, and the
// restart variant; and that the panes that present them hand them over.
#include "Corvane/Screens/Dictation/DictationSettingsViewModel.h"
#include "Corvane/Screens/Onboarding/PermissionGateViewModel.h"
#include "Corvane/Screens/RecordMeetings/RecordMeetingsAppsViewModel.h"
#include "Permissions/FakePermissionsService.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"

#include "support/Screens/ScreenFixture.h"
#include "support/ViewModelTesting.h"

#include <QSignalSpy>
#include <QVariantMap>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

using Gate = PermissionGateViewModel::Gate;
using Status = PermissionGateViewModel::Status;
using Statuses = QHash<PermissionKind, PermissionStatus>;

constexpr auto granted = PermissionStatus::granted;
constexpr auto denied = PermissionStatus::denied;

// Reads the statuses and waits for them.
void checked(PermissionGateViewModel &gate)
{
    QSignalSpy done(&gate, &PermissionGateViewModel::checked);
    gate.check();
    EXPECT_TRUE(done.count() == 1 || done.wait(5000));
}

QStringList grantedKinds(const PermissionGateViewModel &gate)
{
    QStringList out;
    for (const QVariant &requirement : gate.requirements()) {
        const QVariantMap map = requirement.toMap();
        out << map.value(QStringLiteral("kind")).toString()
                + (map.value(QStringLiteral("granted")).toBool() ? "+" : "-");
    }
    return out;
}

} // namespace

TEST(PermissionGateScreen, EachGateShowsWhereItsRequirementsStand)
{
    struct Case
    {
        const char *name;
        Gate gate;
        Statuses statuses;
        Status status;
        QStringList requirements;
    };
    const std::vector<Case> cases{
        {"dictation, all there",
         Gate::InputMonitoring,
         {{PermissionKind::inputMonitoring, granted}, {PermissionKind::accessibility, granted}},
         Status::Granted,
         {"inputMonitoring+", "accessibility+"}},
        {"dictation without the accessibility bus",
         Gate::InputMonitoring,
         {{PermissionKind::inputMonitoring, granted}, {PermissionKind::accessibility, denied}},
         Status::NotGranted,
         {"inputMonitoring+", "accessibility-"}},
        {"dictation outside X11",
         Gate::InputMonitoring,
         {{PermissionKind::inputMonitoring, denied}, {PermissionKind::accessibility, granted}},
         Status::NotGranted,
         {"inputMonitoring-", "accessibility+"}},
        {"dictation has no restart variant",
         Gate::InputMonitoring,
         {{PermissionKind::inputMonitoring, PermissionStatus::restartRequired},
          {PermissionKind::accessibility, granted}},
         Status::NotGranted,
         {"inputMonitoring-", "accessibility+"}},
        {"meetings with a monitor source",
         Gate::ScreenRecording,
         {{PermissionKind::screenRecording, granted}},
         Status::Granted,
         {"screenRecording+"}},
        {"meetings never asked", Gate::ScreenRecording, {}, Status::NotGranted, {"screenRecording-"}},
        {"meetings after a restart",
         Gate::ScreenRecording,
         {{PermissionKind::screenRecording, PermissionStatus::restartRequired}},
         Status::RestartRequired,
         {"screenRecording-"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakePermissionsService permissions(c.statuses);
        PermissionGateViewModel gate(c.gate, permissions);
        EXPECT_EQ(gate.status(), Status::NotGranted) << "until the first read returns";
        checked(gate);
        EXPECT_EQ(gate.status(), c.status);
        EXPECT_EQ(grantedKinds(gate), c.requirements);
        EXPECT_FALSE(gate.isChecking());
        EXPECT_EQ(permissions.requestCount(), 0) << "a read asks nothing";
    }
}

// A requirement never asked for is not reported as missing: the sheet
// offers to ask for it, and once asked it reads as the probe found it.
TEST(PermissionGateScreen, ARequirementNeverAskedForIsOfferedNotReportedMissing)
{
    FakePermissionsService permissions;
    PermissionGateViewModel gate(Gate::ScreenRecording, permissions);
    checked(gate);
    EXPECT_TRUE(gate.needsAsking());
    ASSERT_EQ(gate.requirements().size(), 1);
    const QVariantMap before = gate.requirements().front().toMap();
    EXPECT_FALSE(before.value(QStringLiteral("granted")).toBool());
    EXPECT_FALSE(before.value(QStringLiteral("asked")).toBool());

    QSignalSpy done(&gate, &PermissionGateViewModel::checked);
    gate.requestOrOpenSettings();
    ASSERT_TRUE(done.count() == 1 || done.wait(5000));
    EXPECT_FALSE(gate.needsAsking());
    EXPECT_EQ(gate.status(), Status::Granted);
    const QVariantMap after = gate.requirements().front().toMap();
    EXPECT_TRUE(after.value(QStringLiteral("asked")).toBool());
    EXPECT_EQ(permissions.settingsOpenCount(), 0) << "granted: no help to open";

    FakePermissionsService missing({{PermissionKind::screenRecording, denied}});
    PermissionGateViewModel refused(Gate::ScreenRecording, missing);
    checked(refused);
    EXPECT_FALSE(refused.needsAsking()) << "asked before and missing: the fix is shown";
}

// "Open Help" asks for what is missing first; only what the request did not
// grant opens its help, once; the statuses are read again afterwards.
TEST(PermissionGateScreen, OpenHelpAsksFirstAndOpensHelpOnlyForWhatIsStillMissing)
{
    struct Case
    {
        const char *name;
        Statuses statuses;
        PermissionStatus answer;
        Status after;
        int helpOpened;
    };
    const std::vector<Case> cases{
        {"the request enables everything", {}, granted, Status::Granted, 0},
        {"the request is declined", {}, denied, Status::NotGranted, 1},
        {"both missing for good",
         {{PermissionKind::inputMonitoring, denied}, {PermissionKind::accessibility, denied}},
         granted,
         Status::NotGranted,
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakePermissionsService permissions(c.statuses);
        permissions.answerPromptsWith(c.answer);
        PermissionGateViewModel gate(Gate::InputMonitoring, permissions);
        checked(gate);
        QSignalSpy done(&gate, &PermissionGateViewModel::checked);
        gate.requestOrOpenSettings();
        ASSERT_TRUE(done.count() == 1 || done.wait(5000));
        EXPECT_EQ(gate.status(), c.after);
        EXPECT_EQ(permissions.requestCount(), 2) << "both requirements were missing";
        EXPECT_EQ(permissions.settingsOpenCount(), c.helpOpened);
    }
}

TEST(PermissionGateScreen, ChecksShowWhileTheyRun)
{
    FakePermissionsService permissions;
    PermissionGateViewModel gate(Gate::ScreenRecording, permissions);
    QSignalSpy checking(&gate, &PermissionGateViewModel::isCheckingChanged);
    QSignalSpy done(&gate, &PermissionGateViewModel::checked);
    gate.check();
    gate.check(); // reads may overlap
    while (done.count() < 2)
        ASSERT_TRUE(done.wait(5000));
    EXPECT_FALSE(gate.isChecking());
    EXPECT_EQ(checking.count() % 2, 0) << "every start is followed by an end";
}

// The panes hand their sheet its permissions service.
TEST(PermissionGateScreen, ThePanesPresentTheirGates)
{
    ScreenFixture fixture;
    auto *dictation = fixture.makeViewModel<DictationSettingsViewModel>(QStringLiteral("settings.dictation"));
    ASSERT_NE(dictation, nullptr);
    ASSERT_NE(dictation->inputMonitoringGate(), nullptr);
    EXPECT_EQ(dictation->inputMonitoringGate()->gate(), Gate::InputMonitoring);
    fixture.close();

    FakePermissionsService permissions;
    RecordMeetingsAppsViewModel apps({permissions, fixture.store().mainContext(), {}});
    EXPECT_EQ(apps.screenRecordingGate()->gate(), Gate::ScreenRecording);
    checked(*apps.screenRecordingGate());
    EXPECT_EQ(apps.screenRecordingGate()->status(), Status::NotGranted);
}
