#include "Corvane/App/AppSettings.h"
#include "Corvane/Screens/Onboarding/OnboardingViewModel.h"

#include "Platform/UserDefaults.h"
#include "Transcription/SpeechModels/FakeModelCatalog.h"
#include "Transcription/SpeechModels/FakeModelDownloader.h"
#include "Transcription/SpeechModels/FakeModelStore.h"

#include "support/Screens/ScreenFixture.h"
#include "support/TempDir.h"
#include "support/ViewModelTesting.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

using Capabilities = OnboardingViewModel::Capabilities;
using Stage = OnboardingViewModel::Stage;

struct Machine
{
    TempDir dir;
    UserDefaults defaults{dir.path() + QStringLiteral("/defaults.json")};
    FakeModelCatalog catalog;
    FakeModelDownloader downloader;
    FakeModelStore store;

    std::unique_ptr<OnboardingViewModel> onboarding(Capabilities capabilities)
    {
        return std::make_unique<OnboardingViewModel>(defaults,
                                                     LocalModelsViewModel::Services{catalog, downloader, store, {}},
                                                     [capabilities] { return capabilities; });
    }
};

Stage checked(OnboardingViewModel &vm)
{
    vm.recheck();
    EXPECT_TRUE(settle(vm));
    return vm.stage();
}

} // namespace

// The steps come from what the machine offers: with both audio steps there
// the walk-through moves on to the model by itself; a missing one holds it
// and says what to do.
TEST(OnboardingScreen, SatisfiedAudioStepsAdvanceOnTheirOwn)
{
    struct Row
    {
        const char *name;
        Capabilities capabilities;
        Stage stage;
    };
    const std::vector<Row> rows{
        {"everything", {true, true, true, true}, Stage::Model},
        {"audio only", {true, true, false, false}, Stage::Model},
        {"no microphone", {false, true, true, true}, Stage::Capabilities},
        {"no monitor source", {true, false, true, true}, Stage::Capabilities},
        {"no audio server", {}, Stage::Capabilities},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Machine machine;
        auto vm = machine.onboarding(row.capabilities);
        auto tester = checkListModel(*vm->steps());
        EXPECT_EQ(vm->stage(), Stage::Checking);
        EXPECT_EQ(checked(*vm), row.stage);
        ASSERT_EQ(vm->steps()->rowCount(), 4);
        const auto roles = vm->steps()->roleNames();
        for (int i = 0; i < 4; ++i) {
            const QModelIndex index = vm->steps()->index(i, 0);
            const bool satisfied = index.data(roles.key("satisfied")).toBool();
            EXPECT_FALSE(index.data(roles.key("hint")).toString().isEmpty());
            const QString key = index.data(roles.key("key")).toString();
            const bool expected = key == "microphone" ? row.capabilities.microphone
                : key == "systemAudio"                ? row.capabilities.systemAudio
                : key == "accessibility"              ? row.capabilities.accessibility
                                                      : row.capabilities.x11Input;
            EXPECT_EQ(satisfied, expected) << key.toStdString();
        }
    }
}

TEST(OnboardingScreen, ARecheckAfterStartingTheAudioServerMovesOn)
{
    Machine machine;
    Capabilities now;
    auto vm = std::make_unique<OnboardingViewModel>(
        machine.defaults, LocalModelsViewModel::Services{machine.catalog, machine.downloader, machine.store, {}},
        [&now] { return now; });
    EXPECT_EQ(checked(*vm), Stage::Capabilities);
    now = {true, true, false, false};
    EXPECT_EQ(checked(*vm), Stage::Model);
}

TEST(OnboardingScreen, ContinueWithoutAudioThenFinishCompletesOnboarding)
{
    Machine machine;
    machine.defaults.setValue(AppSettings::onboardingForceShow, true);
    auto vm = machine.onboarding({});
    EXPECT_EQ(checked(*vm), Stage::Capabilities);
    vm->continueToModel();
    EXPECT_EQ(vm->stage(), Stage::Model);
    // A later check does not take the user back.
    EXPECT_EQ(checked(*vm), Stage::Model);
    vm->finish();
    EXPECT_TRUE(machine.defaults.value(AppSettings::hasCompletedOnboarding));
    EXPECT_FALSE(machine.defaults.value(AppSettings::onboardingForceShow));
}

TEST(OnboardingScreen, RouteMakesItOverTheDemo)
{
    ScreenFixture fixture;
    auto *vm = fixture.makeViewModel<OnboardingViewModel>(QStringLiteral("onboarding"));
    ASSERT_NE(vm, nullptr);
    ASSERT_NE(vm->models(), nullptr);
}

TEST(OnboardingScreen, DestroyedDuringTheCheckTouchesNothing)
{
    Machine machine;
    QSemaphore gate;
    destroyDuringWork<OnboardingViewModel>(
        std::make_unique<OnboardingViewModel>(
            machine.defaults, LocalModelsViewModel::Services{machine.catalog, machine.downloader, machine.store, {}},
            [&gate] {
                gate.acquire();
                return Capabilities{true, true, true, true};
            }),
        [](OnboardingViewModel &vm) { vm.recheck(); },
        [&gate] {
            gate.release();
            QThreadPool::globalInstance()->waitForDone();
        });
    EXPECT_FALSE(machine.defaults.value(AppSettings::hasCompletedOnboarding));
}
