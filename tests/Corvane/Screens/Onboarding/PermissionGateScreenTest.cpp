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

using GateKind = PermissionGateViewModel::Gate;
using GateStatus = PermissionGateViewModel::Status;
using Statuses = QHash<PermissionKind, PermissionStatus>;

constexpr auto grantedStatus = PermissionStatus::granted;
constexpr auto denied = PermissionStatus::denied;

// Reads the statuses and waits for them.
void checked(PermissionGateViewModel &gate)
{
    // The spy is made before the read starts, so a signal sent during check() itself is counted.
    // Looking at the count first matters then: wait() listens for a further signal and would sit
    // out its five seconds.
    QSignalSpy done(&gate, &PermissionGateViewModel::checked);
    gate.check();
    EXPECT_TRUE(done.count() == 1 || done.wait(5000));
}

// Puts a gate's requirements into one comparable list, in the gate's own order: the kind, then "+"
// if granted and "-" if not. Input monitoring granted and accessibility denied gives
// {"inputMonitoring+", "accessibility-"}.
QStringList grantedKinds(const PermissionGateViewModel &gate)
{
    QStringList out;
    for (const QVariant &requirement : gate.requirements()) {
        const QVariantMap map = requirement.toMap();
        // A missing "granted" key converts to false and so reads as "-".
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
        GateKind gate;
        // What the fake service reports. A kind left out has not been asked for yet.
        Statuses statuses;
        GateStatus status;
        // In the form grantedKinds() returns, so the order counts as well.
        QStringList requirements;
    };
    // One missing requirement is enough for NotGranted. The status restartRequired reaches the
    // gate's own status only for screen recording; for input monitoring it ends as NotGranted. In
    // both cases the requirement itself still reads "-".
    const std::vector<Case> cases{
        {"dictation, all there",
         GateKind::InputMonitoring,
         {{PermissionKind::inputMonitoring, grantedStatus}, {PermissionKind::accessibility, grantedStatus}},
         GateStatus::Granted,
         {"inputMonitoring+", "accessibility+"}},
        {"dictation without the accessibility bus",
         GateKind::InputMonitoring,
         {{PermissionKind::inputMonitoring, grantedStatus}, {PermissionKind::accessibility, denied}},
         GateStatus::NotGranted,
         {"inputMonitoring+", "accessibility-"}},
        {"dictation outside X11",
         GateKind::InputMonitoring,
         {{PermissionKind::inputMonitoring, denied}, {PermissionKind::accessibility, grantedStatus}},
         GateStatus::NotGranted,
         {"inputMonitoring-", "accessibility+"}},
        {"dictation has no restart variant",
         GateKind::InputMonitoring,
         {{PermissionKind::inputMonitoring, PermissionStatus::restartRequired},
          {PermissionKind::accessibility, grantedStatus}},
         GateStatus::NotGranted,
         {"inputMonitoring-", "accessibility+"}},
        {"meetings with a monitor source",
         GateKind::ScreenRecording,
         {{PermissionKind::screenRecording, grantedStatus}},
         GateStatus::Granted,
         {"screenRecording+"}},
        {"meetings never asked", GateKind::ScreenRecording, {}, GateStatus::NotGranted, {"screenRecording-"}},
        {"meetings after a restart",
         GateKind::ScreenRecording,
         {{PermissionKind::screenRecording, PermissionStatus::restartRequired}},
         GateStatus::RestartRequired,
         {"screenRecording-"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakePermissionsService permissions(c.statuses);
        PermissionGateViewModel gate(c.gate, permissions);
        // Holds even for the rows where the service grants everything: a gate starts out closed
        // and opens on the strength of a read.
        EXPECT_EQ(gate.status(), GateStatus::NotGranted) << "until the first read returns";
        checked(gate);
        EXPECT_EQ(gate.status(), c.status);
        EXPECT_EQ(grantedKinds(gate), c.requirements);
        // The gate must have left its checking state by the time the wait for the signal is over.
        EXPECT_FALSE(gate.isChecking());
        EXPECT_EQ(permissions.requestCount(), 0) << "a read asks nothing";
    }
}

// A requirement never asked for is not reported as missing: the sheet
// offers to ask for it, and once asked it reads as the probe found it.
TEST(PermissionGateScreen, ARequirementNeverAskedForIsOfferedNotReportedMissing)
{
    // With no statuses given, screen recording counts as never asked for. No answer to the prompt
    // is set either; the fake then grants it, as the status after the request shows.
    FakePermissionsService permissions;
    PermissionGateViewModel gate(GateKind::ScreenRecording, permissions);
    checked(gate);
    EXPECT_TRUE(gate.needsAsking());
    // Stops the test here if the list is empty, because front() needs an element.
    ASSERT_EQ(gate.requirements().size(), 1);
    const QVariantMap before = gate.requirements().front().toMap();
    EXPECT_FALSE(before.value(QStringLiteral("granted")).toBool());
    EXPECT_FALSE(before.value(QStringLiteral("asked")).toBool());

    // Made after the first read has finished, so its count starts at zero and the one signal
    // awaited belongs to the request below.
    QSignalSpy done(&gate, &PermissionGateViewModel::checked);
    gate.requestOrOpenSettings();
    ASSERT_TRUE(done.count() == 1 || done.wait(5000));
    EXPECT_FALSE(gate.needsAsking());
    EXPECT_EQ(gate.status(), GateStatus::Granted);
    const QVariantMap after = gate.requirements().front().toMap();
    EXPECT_TRUE(after.value(QStringLiteral("asked")).toBool());
    EXPECT_EQ(permissions.settingsOpenCount(), 0) << "granted: no help to open";

    // A second service and gate, since the first one has granted its requirement by now. Seeded as
    // denied, the kind counts as asked for from the start, so needsAsking() is false although the
    // requirement is missing.
    FakePermissionsService missing({{PermissionKind::screenRecording, denied}});
    PermissionGateViewModel refused(GateKind::ScreenRecording, missing);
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
        // The fake's reply to a prompt. It does not help a kind seeded as denied: the last row
        // answers with granted and still ends as NotGranted.
        PermissionStatus answer;
        GateStatus after;
        // One at most, even where two requirements are still missing.
        int helpOpened;
    };
    const std::vector<Case> cases{
        {"the request enables everything", {}, grantedStatus, GateStatus::Granted, 0},
        {"the request is declined", {}, denied, GateStatus::NotGranted, 1},
        {"both missing for good",
         {{PermissionKind::inputMonitoring, denied}, {PermissionKind::accessibility, denied}},
         grantedStatus,
         GateStatus::NotGranted,
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakePermissionsService permissions(c.statuses);
        permissions.answerPromptsWith(c.answer);
        PermissionGateViewModel gate(GateKind::InputMonitoring, permissions);
        checked(gate);
        // A spy made before checked() would already hold one signal, and the wait below would end
        // before the request had been answered.
        QSignalSpy done(&gate, &PermissionGateViewModel::checked);
        gate.requestOrOpenSettings();
        ASSERT_TRUE(done.count() == 1 || done.wait(5000));
        EXPECT_EQ(gate.status(), c.after);
        // Two requests in each row, one for each kind. Kinds already denied are asked for again
        // before help is opened.
        EXPECT_EQ(permissions.requestCount(), 2) << "both requirements were missing";
        EXPECT_EQ(permissions.settingsOpenCount(), c.helpOpened);
    }
}

TEST(PermissionGateScreen, ChecksShowWhileTheyRun)
{
    FakePermissionsService permissions;
    PermissionGateViewModel gate(GateKind::ScreenRecording, permissions);
    QSignalSpy checking(&gate, &PermissionGateViewModel::isCheckingChanged);
    QSignalSpy done(&gate, &PermissionGateViewModel::checked);
    gate.check();
    gate.check(); // reads may overlap
    // One wait() may return after the first of the two reads, so the loop goes on until both have
    // reported. Each round has its own five seconds.
    while (done.count() < 2)
        ASSERT_TRUE(done.wait(5000));
    EXPECT_FALSE(gate.isChecking());
    // Overlapping reads may give one start and one end (2), separate ones two of each (4); both
    // pass. An odd count would mean that the state was left switched on or off without its
    // partner.
    EXPECT_EQ(checking.count() % 2, 0) << "every start is followed by an end";
}

// The panes hand their sheet its permissions service.
TEST(PermissionGateScreen, ThePanesPresentTheirGates)
{
    ScreenFixture fixture;
    auto *dictation = fixture.makeViewModel<DictationSettingsViewModel>(QStringLiteral("settings.dictation"));
    ASSERT_NE(dictation, nullptr);
    ASSERT_NE(dictation->inputMonitoringGate(), nullptr);
    EXPECT_EQ(dictation->inputMonitoringGate()->gate(), GateKind::InputMonitoring);
    fixture.close();

    FakePermissionsService permissions;
    // Built by hand rather than by the fixture, so that the fake can be passed in and the status
    // read does not depend on the machine. The fixture's store is still in use here, after
    // close().
    RecordMeetingsAppsViewModel apps({permissions, fixture.store().mainContext(), {}});
    EXPECT_EQ(apps.screenRecordingGate()->gate(), GateKind::ScreenRecording);
    checked(*apps.screenRecordingGate());
    EXPECT_EQ(apps.screenRecordingGate()->status(), GateStatus::NotGranted);
}
