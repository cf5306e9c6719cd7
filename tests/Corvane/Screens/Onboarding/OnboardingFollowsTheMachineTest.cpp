// The walk-through follows what changes on the machine while it shows: a
// speech model the background prefetch installs counts as installed (on the
// model step and when the permissions are passed), and a capability that was
// missing is checked again before its help is opened.
#include "Corvane/AppState/ShellSettings.h"
#include "Corvane/Screens/Onboarding/OnboardingViewModel.h"

#include "Corvane/Screens/Models/LocalModelRowStatus.h"
#include "Permissions/PermissionKind.h"
#include "Permissions/PermissionsService.h"
#include "Platform/Analytics/RecordingAnalyticsClient.h"
#include "Platform/Hardware/ChipFamily.h"
#include "Platform/UserDefaults.h"
#include "Recording/SystemAudioConsentPrimer.h"
#include "Transcription/SpeechModels/FakeModelCatalog.h"
#include "Transcription/SpeechModels/FakeModelDownloader.h"
#include "Transcription/SpeechModels/FakeModelStore.h"
#include "Transcription/SpeechModels/StreamingModelPrefetcher.h"

#include "support/RunTask.h"
#include "support/Screens/OnboardingGrant.h"
#include "support/TempDir.h"
#include "support/ViewModelTesting.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

using Step = OnboardingViewModel::PermissionStep;
using Row = OnboardingViewModel::RowState;
using Flow = OnboardingViewModel::FlowStep;

// The capabilities as the machine has them now; the test changes them as a
// person plugging in a microphone would.
class ChangingPermissions final : public PermissionsService
{
public:
    QCoro::Task<PermissionStatus> status(PermissionKind kind) override
    {
        ++statusReads;
        co_return states.value(kind, PermissionStatus::notDetermined);
    }
    QCoro::Task<PermissionStatus> request(PermissionKind kind) override
    {
        ++requests;
        co_return states.value(kind, PermissionStatus::notDetermined);
    }
    void openSystemSettings(PermissionKind kind) override { helpOpened.append(kind); }
    void quitAndReopen() override {}
    AsyncChannel<bool> accessibilityTrustChanges() override { return {}; }

    QHash<PermissionKind, PermissionStatus> states;
    QList<PermissionKind> helpOpened;
    int statusReads = 0;
    int requests = 0;
};

struct PrefetchingMachine
{
    TempDir dir;
    UserDefaults defaults{dir.path() + QStringLiteral("/defaults.json")};
    ChangingPermissions permissions;
    FakeModelCatalog catalog;
    FakeModelDownloader downloader{50ms};
    FakeModelStore store;
    FakeSystemAudioConsentPrimer primer;
    RecordingAnalyticsClient analytics;
    StreamingModelPrefetcher prefetcher{{store, downloader, catalog, defaults, nullptr, true, ChipFamily::capable, {}}};

    std::unique_ptr<OnboardingViewModel> shown(StreamingModelPrefetcher *withPrefetcher)
    {
        auto vm = std::make_unique<OnboardingViewModel>(OnboardingViewModel::Services{
            defaults, permissions, LocalModelsViewModel::Services{catalog, downloader, store, {}}, &primer, &analytics,
            withPrefetcher, false});
        QSignalSpy read(vm.get(), &OnboardingViewModel::statusesRefreshed);
        vm->appear();
        EXPECT_TRUE(read.count() == 1 || read.wait(5000));
        return vm;
    }
};

} // namespace

// Both capabilities are there, so the flow reaches the model step at once,
// while the prefetch is still downloading; when it has installed the
// streaming model, the step shows that model installed and ends by itself,
// as after an install of the user's own.
TEST(OnboardingFollowsTheMachine, AModelThePrefetchInstallsFinishesTheModelStep)
{
    PrefetchingMachine machine;
    machine.permissions.states = {{PermissionKind::microphone, PermissionStatus::granted},
                                  {PermissionKind::screenRecording, PermissionStatus::granted}};
    auto vm = machine.shown(&machine.prefetcher);
    ASSERT_EQ(vm->flowStep(), Flow::Model);
    ASSERT_TRUE(machine.prefetcher.isRunning());
    QSignalSpy completed(vm.get(), &OnboardingViewModel::hasCompletedOnboardingChanged);
    ASSERT_TRUE(completed.wait(10000));
    EXPECT_EQ(machine.prefetcher.state().kind, StreamingModelPrefetchState::Kind::completed);
    const QString variant = machine.prefetcher.state().variantID;
    EXPECT_EQ(vm->models()->rowStatus(variant).kind, LocalModelRowStatus::Kind::installed) << variant.toStdString();
    EXPECT_EQ(machine.analytics.names(),
              (QStringList{QStringLiteral("onboarding_model_step_completed"), QStringLiteral("onboarding_completed")}));
    EXPECT_FALSE(machine.defaults.value(ShellSettings::modelPickerSheetDismissed));
}

// The prefetch finishes while the user is still on the permissions: passing
// them then completes onboarding without a model step.
TEST(OnboardingFollowsTheMachine, AModelInstalledBeforeThePermissionsArePassedSkipsTheModelStep)
{
    PrefetchingMachine machine;
    auto vm = machine.shown(&machine.prefetcher);
    ASSERT_TRUE(waitUntil([&] { return vm->models()->hasInstalledModels(); }, 10s));
    vm->skip(Step::Microphone);
    vm->skip(Step::ScreenRecording);
    EXPECT_TRUE(vm->hasCompletedOnboarding());
    EXPECT_EQ(vm->flowStep(), Flow::Permissions);
    EXPECT_FALSE(machine.analytics.names().contains(QStringLiteral("onboarding_model_step_skipped")));
}

// A microphone missing at first and connected later: the next grant (or the
// window coming to the front) checks again and turns the row done, no help
// opened; one still missing opens the help and stays pre-denied.
TEST(OnboardingFollowsTheMachine, AMissingCapabilityIsCheckedAgain)
{
    struct Case
    {
        const char *name;
        bool connected;
        bool byForeground;
    };
    for (const Case &c : {Case{"connected, grant", true, false}, Case{"connected, foreground", true, true},
                          Case{"still missing, grant", false, false}}) {
        SCOPED_TRACE(c.name);
        PrefetchingMachine machine;
        machine.permissions.states = {{PermissionKind::microphone, PermissionStatus::denied}};
        auto vm = machine.shown(nullptr);
        ASSERT_EQ(vm->micState(), Row::PreDenied);
        if (c.connected)
            machine.permissions.states[PermissionKind::microphone] = PermissionStatus::granted;
        const int reads = machine.permissions.statusReads;
        if (c.byForeground) {
            vm->repollOnForeground();
            ASSERT_TRUE(waitUntil([&] { return vm->micState() != Row::PreDenied; }, 5s));
        } else {
            granted(*vm, Step::Microphone);
        }
        EXPECT_GT(machine.permissions.statusReads, reads) << "the state is read again";
        EXPECT_EQ(machine.permissions.requests, 0);
        if (c.connected) {
            EXPECT_EQ(vm->micState(), Row::Done);
            EXPECT_EQ(vm->currentStep(), Step::ScreenRecording);
            EXPECT_TRUE(machine.permissions.helpOpened.isEmpty());
        } else {
            EXPECT_EQ(vm->micState(), Row::PreDenied);
            EXPECT_EQ(machine.permissions.helpOpened, QList<PermissionKind>{PermissionKind::microphone});
        }
    }
}

// Coming to the front with nothing missing reads nothing.
TEST(OnboardingFollowsTheMachine, TheForegroundChecksOnlyMissingRows)
{
    PrefetchingMachine machine;
    auto vm = machine.shown(nullptr);
    const int reads = machine.permissions.statusReads;
    vm->repollOnForeground();
    drainEvents();
    EXPECT_EQ(machine.permissions.statusReads, reads);
}
