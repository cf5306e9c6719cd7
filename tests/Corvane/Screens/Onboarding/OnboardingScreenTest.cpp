// The first-run walk-through: each capability's row with its own grant and
// skip, the move on to the model step (or past it when a model is installed),
// what completing it stores, the announcements, the analytics events, and the
// streaming-model line.
#include "Corvane/App/AppSettings.h"
#include "Corvane/AppState/ShellSettings.h"
#include "Corvane/Screens/Onboarding/OnboardingViewModel.h"

#include "Models/InstalledModel.h"
#include "Permissions/FakePermissionsService.h"
#include "Platform/Analytics/RecordingAnalyticsClient.h"
#include "Platform/Hardware/ChipFamily.h"
#include "Platform/UserDefaults.h"
#include "Recording/SystemAudioConsentPrimer.h"
#include "Transcription/SpeechModels/FakeModelCatalog.h"
#include "Transcription/SpeechModels/FakeModelDownloader.h"
#include "Transcription/SpeechModels/FakeModelStore.h"
#include "Transcription/SpeechModels/StreamingModelPrefetcher.h"

#include "support/Gate.h"
#include "support/RunTask.h"
#include "support/Screens/OnboardingGrant.h"
#include "support/Screens/ScreenFixture.h"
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
using Statuses = QHash<PermissionKind, PermissionStatus>;

// With both statuses granted at the first read, appear() passes the permissions without a grant or
// skip, so a test that starts from this reaches Flow::Model straight from shown().
const Statuses bothAvailable{{PermissionKind::microphone, PermissionStatus::granted},
                             {PermissionKind::screenRecording, PermissionStatus::granted}};

// Each call makes a new object with a new UUID, so no two cases share a row that a store could
// change. The variant is the same one the download tests ask for.
std::shared_ptr<InstalledModel> tinyModel()
{
    return InstalledModel::make(QUuid::createUuid(), QStringLiteral("openai_whisper-tiny.en"), QStringLiteral("Tiny"),
                                78, QDateTime::currentDateTimeUtc(), QStringLiteral("openai_whisper-tiny.en"),
                                std::nullopt, true);
}

// Statuses that wait for the test before they answer.
class HeldPermissions final : public PermissionsService
{
public:
    QCoro::Task<PermissionStatus> status(PermissionKind) override
    {
        co_await gate.wait();
        co_return PermissionStatus::granted;
    }
    // Goes through status(), so a request is held by the same gate and cannot answer ahead of it.
    QCoro::Task<PermissionStatus> request(PermissionKind kind) override { co_return co_await status(kind); }
    void openSystemSettings(PermissionKind) override {}
    void quitAndReopen() override {}
    AsyncChannel<bool> accessibilityTrustChanges() override { return {}; }

    Gate gate;
};

// The view models made here get pointers to the primer and the analytics client, so a Machine must
// outlive them. Tests declare the machine first and the view model after it, and destruction in
// reverse order then keeps this true.
struct Machine
{
    explicit Machine(Statuses statuses = {}, FakeModelStore::Rows installed = {})
        : permissions(std::move(statuses))
        , store(installed)
    {
    }

    // Must stay above defaults, whose initializer reads this path: members are initialized in the
    // order of declaration. The reverse order on destruction also keeps the folder until defaults
    // is gone.
    TempDir dir;
    UserDefaults defaults{dir.path() + QStringLiteral("/defaults.json")};
    FakePermissionsService permissions;
    FakeModelCatalog catalog;
    FakeModelDownloader downloader{50ms};
    FakeModelStore store;
    FakeSystemAudioConsentPrimer primer;
    RecordingAnalyticsClient analytics;

    // Only builds the view model. Nothing is read until the caller runs appear(), which lets a
    // test look at the initial state or connect to signals first. Without a prefetcher argument
    // the view model gets null and has no background download to follow.
    std::unique_ptr<OnboardingViewModel> onboarding(bool forceShow = false,
                                                    StreamingModelPrefetcher *prefetcher = nullptr)
    {
        return std::make_unique<OnboardingViewModel>(OnboardingViewModel::Services{
            defaults, permissions, LocalModelsViewModel::Services{catalog, downloader, store, {}}, &primer, &analytics,
            prefetcher, forceShow});
    }

    // The screen appears and everything it started has ended.
    std::unique_ptr<OnboardingViewModel> shown(bool forceShow = false)
    {
        auto vm = onboarding(forceShow);
        // The spy has to exist before appear(), which may emit before it returns.
        // QSignalSpy::wait() sees only emissions that come after it starts, hence the check of the
        // count first. EXPECT_ is used because the ASSERT_ macros return without a value and do
        // not compile in a function that returns one; a timeout is recorded and the view model
        // still handed back.
        QSignalSpy read(vm.get(), &OnboardingViewModel::statusesRefreshed);
        vm->appear();
        EXPECT_TRUE(read.count() == 1 || read.wait(5000));
        // The statuses and the model list are separate pieces of work, so the models are waited
        // for as well. Otherwise a test could look at the screen while the list is still loading.
        EXPECT_TRUE(settle(*vm->models()));
        return vm;
    }
};

// Flattens an event to one comparable string: onboarding_permission_denied with the property
// permission = microphone becomes "onboarding_permission_denied microphone", and an event without
// that property stays its bare name. std::get throws if the property holds anything but a QString,
// which fails the test.
QString permissionEvent(const RecordingAnalyticsClient::Event &event)
{
    const auto found = event.properties.find(QStringLiteral("permission"));
    return event.name + (found == event.properties.end() ? QString() : u' ' + std::get<QString>(found->second));
}

// Keeps the order of recording, so comparing with a whole list checks the order and the absence of
// extra events too.
QStringList events(const RecordingAnalyticsClient &analytics)
{
    QStringList out;
    for (const auto &event : analytics.events())
        out << permissionEvent(event);
    return out;
}

} // namespace

TEST(OnboardingScreen, ANewWalkThroughStartsAtTheMicrophone)
{
    Machine machine;
    // appear() is not called here, so these are the values the constructor leaves, before any
    // status is known.
    auto vm = machine.onboarding();
    EXPECT_EQ(vm->flowStep(), Flow::Permissions);
    EXPECT_EQ(vm->currentStep(), Step::Microphone);
    EXPECT_EQ(vm->micState(), Row::Active);
    EXPECT_EQ(vm->screenState(), Row::Pending);
    EXPECT_EQ(vm->accessState(), Row::Pending);
    EXPECT_FALSE(vm->hasCompletedOnboarding());
    EXPECT_FALSE(vm->modelStepSkipped());
    EXPECT_EQ(vm->prefetchLine(), OnboardingViewModel::PrefetchLine::Hidden);
}

// What the statuses read as the screen appears do to the rows and the flow.
TEST(OnboardingScreen, TheStatusesOnAppearanceMoveTheRows)
{
    struct Case
    {
        const char *name;
        Statuses statuses;
        bool forceShow;
        bool modelInstalled;
        Flow flow;
        Step current;
        Row mic;
        Row screen;
        bool completed;
        QStringList events;
    };
    // The flow leaves Permissions only in the second case. With a model installed, onboarding
    // completes directly and flowStep() stays where it was; shown on request, the rows turn done
    // but the walk-through neither moves nor completes. The current step stays at ScreenRecording
    // once both rows are done, and a denied microphone holds it at Microphone with the system
    // audio still pending.
    const std::vector<Case> cases{
        {"nothing asked yet",
         {},
         false,
         false,
         Flow::Permissions,
         Step::Microphone,
         Row::Active,
         Row::Pending,
         false,
         {}},
        {"both available",
         bothAvailable,
         false,
         false,
         Flow::Model,
         Step::ScreenRecording,
         Row::Done,
         Row::Done,
         false,
         {}},
        {"both available and a model installed",
         bothAvailable,
         false,
         true,
         Flow::Permissions,
         Step::ScreenRecording,
         Row::Done,
         Row::Done,
         true,
         {QStringLiteral("onboarding_completed")}},
        {"both available, shown on request",
         bothAvailable,
         true,
         false,
         Flow::Permissions,
         Step::ScreenRecording,
         Row::Done,
         Row::Done,
         false,
         {}},
        {"no microphone",
         {{PermissionKind::microphone, PermissionStatus::denied}},
         false,
         false,
         Flow::Permissions,
         Step::Microphone,
         Row::PreDenied,
         Row::Pending,
         false,
         {}},
        {"no monitor source",
         {{PermissionKind::microphone, PermissionStatus::granted},
          {PermissionKind::screenRecording, PermissionStatus::denied}},
         false,
         false,
         Flow::Permissions,
         Step::ScreenRecording,
         Row::Done,
         Row::PreDenied,
         false,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new machine for each case, since completion is written to the defaults and events pile
        // up in the analytics client; a shared one would carry the third case's completion into
        // the fourth.
        Machine machine(c.statuses, c.modelInstalled ? FakeModelStore::Rows{tinyModel()} : FakeModelStore::Rows{});
        auto vm = machine.shown(c.forceShow);
        EXPECT_EQ(vm->flowStep(), c.flow);
        EXPECT_EQ(vm->currentStep(), c.current);
        EXPECT_EQ(vm->micState(), c.mic);
        EXPECT_EQ(vm->screenState(), c.screen);
        EXPECT_EQ(vm->hasCompletedOnboarding(), c.completed);
        // The stored flag must agree with the view model's own, in the cases that do not complete
        // as well.
        EXPECT_EQ(machine.defaults.value(AppSettings::hasCompletedOnboarding), c.completed);
        EXPECT_EQ(events(machine.analytics), c.events);
        EXPECT_EQ(machine.primer.primeCallCount(), 0) << "a status read primes nothing";
    }
}

// A missing microphone: the request says so, the next grant opens the help
// on how to fix it, and skip passes it by.
TEST(OnboardingScreen, AMissingMicrophoneIsPreDeniedThenOpensItsHelpThenIsSkipped)
{
    Machine machine;
    // Only the answer to a request is set; the status itself is left unset. The row therefore
    // starts out active, and it takes the first grant to learn of the denial, unlike a machine
    // that reads as denied on appearance.
    machine.permissions.answerPromptsWith(PermissionStatus::denied);
    auto vm = machine.shown();
    granted(*vm, Step::Microphone);
    EXPECT_EQ(vm->micState(), Row::PreDenied);
    EXPECT_EQ(events(machine.analytics), QStringList{QStringLiteral("onboarding_permission_denied microphone")});

    // Taken after the first grant, so the comparison below isolates the second one, which has to
    // open the settings without a new request or a second denied event.
    const int requests = machine.permissions.requestCount();
    granted(*vm, Step::Microphone);
    EXPECT_EQ(machine.permissions.settingsOpenCount(), 1);
    EXPECT_EQ(machine.permissions.requestCount(), requests) << "a pre-denied row asks nothing";
    EXPECT_EQ(vm->micState(), Row::PreDenied);
    EXPECT_EQ(machine.analytics.events().size(), 1);

    vm->skip(Step::Microphone);
    // A skipped row has no state of its own: it falls back from PreDenied to Pending while the
    // next row becomes active.
    EXPECT_EQ(vm->micState(), Row::Pending);
    EXPECT_EQ(vm->currentStep(), Step::ScreenRecording);
    EXPECT_EQ(vm->screenState(), Row::Active);
    EXPECT_EQ(events(machine.analytics).last(), QStringLiteral("onboarding_permission_skipped microphone"));
}

TEST(OnboardingScreen, AGrantOrSkipOfAStepThatIsNotCurrentChangesNothing)
{
    Machine machine;
    auto vm = machine.shown();
    // Created after shown(), so that row changes caused by the first status read are not counted.
    QSignalSpy rows(vm.get(), &OnboardingViewModel::rowStatesChanged);
    vm->grant(Step::ScreenRecording);
    vm->skip(Step::ScreenRecording);
    vm->grant(Step::Accessibility);
    // A grant may do its work asynchronously, so pending events run first; otherwise the zero
    // counts could pass merely because nothing had happened yet.
    drainEvents();
    EXPECT_EQ(rows.count(), 0);
    EXPECT_EQ(machine.permissions.requestCount(), 0);
    EXPECT_TRUE(machine.analytics.events().isEmpty());
    EXPECT_EQ(vm->currentStep(), Step::Microphone);
}

// Granting both in turn: each row turns done (system audio only after the
// throwaway capture), each is announced, and the flow moves to the models.
TEST(OnboardingScreen, GrantingBothRowsAnnouncesEachAndMovesToTheModels)
{
    // The announcements are compared word for word below, so the language must be fixed before any
    // text is made.
    useEnglishTexts();
    Machine machine;
    auto vm = machine.shown();
    QSignalSpy announced(vm.get(), &OnboardingViewModel::announced);
    granted(*vm, Step::Microphone);
    EXPECT_EQ(vm->micState(), Row::Done);
    EXPECT_EQ(vm->screenState(), Row::Active);
    // The microphone's grant must not trigger the capture; it belongs to the system audio row,
    // where the count goes to 1.
    EXPECT_EQ(machine.primer.primeCallCount(), 0);
    granted(*vm, Step::ScreenRecording);
    EXPECT_EQ(machine.primer.primeCallCount(), 1);
    EXPECT_EQ(vm->screenState(), Row::Done);
    EXPECT_EQ(vm->flowStep(), Flow::Model);
    EXPECT_EQ(events(machine.analytics),
              (QStringList{QStringLiteral("onboarding_permission_granted microphone"),
                           QStringLiteral("onboarding_permission_granted screen_recording")}));
    // Two grants give three announcements, because the move to the model step has its own. It
    // comes last, so it is also what announcement() holds afterwards.
    QStringList texts;
    for (const auto &call : announced)
        texts << call.first().toString();
    EXPECT_EQ(texts,
              (QStringList{QStringLiteral("Microphone available."), QStringLiteral("System audio available."),
                           QStringLiteral("Choose a speech model.")}));
    EXPECT_EQ(vm->announcement(), QStringLiteral("Choose a speech model."));
}

// After the microphone was skipped, granting system audio does not move on
// by itself; its skip does, and keeps the row done.
TEST(OnboardingScreen, AfterASkipOnlyTheNextSkipMovesOn)
{
    Machine machine;
    auto vm = machine.shown();
    vm->skip(Step::Microphone);
    // Both rows done would move the flow on, but the skipped microphone is only Pending, so this
    // grant leaves the flow at Permissions until the user passes the step.
    granted(*vm, Step::ScreenRecording);
    EXPECT_EQ(vm->screenState(), Row::Done);
    EXPECT_EQ(vm->flowStep(), Flow::Permissions);
    vm->skip(Step::ScreenRecording);
    EXPECT_EQ(vm->screenState(), Row::Done);
    EXPECT_EQ(vm->flowStep(), Flow::Model);
    // The skip is recorded even though the row was already granted and stays done.
    EXPECT_EQ(events(machine.analytics).last(), QStringLiteral("onboarding_permission_skipped screen_recording"));
}

// Ending the model step: what is sent and what is stored.
TEST(OnboardingScreen, FinishingTheModelStepCompletesOnboarding)
{
    for (const bool skipped : {true, false}) {
        SCOPED_TRACE(skipped ? "skipped" : "finished");
        Machine machine;
        // Stored beforehand so that its removal can be seen at the end. The argument to shown() is
        // what the view model gets; this key only shows that completion clears the request and the
        // next start does not show the walk-through again.
        machine.defaults.setValue(AppSettings::onboardingForceShow, true);
        auto vm = machine.shown(true);
        vm->skip(Step::Microphone);
        vm->skip(Step::ScreenRecording);
        ASSERT_EQ(vm->flowStep(), Flow::Model);
        // Drops the two permission skips that led here, leaving only what the end of the model
        // step sends.
        machine.analytics.clear();
        bool skippedWhenCompleted = false;
        // Reads modelStepSkipped() inside the signal, because a listener may act on it right
        // there: the flag must be set before the signal goes out. Reading it after
        // finishModelStep() would not prove that order. The run with skipped = true is the telling
        // one, as the flag starts out false.
        QObject::connect(vm.get(), &OnboardingViewModel::hasCompletedOnboardingChanged,
                         [&] { skippedWhenCompleted = vm->modelStepSkipped(); });
        vm->finishModelStep(skipped);
        EXPECT_EQ(machine.analytics.names(),
                  (QStringList{skipped ? QStringLiteral("onboarding_model_step_skipped")
                                       : QStringLiteral("onboarding_model_step_completed"),
                               QStringLiteral("onboarding_completed")}));
        EXPECT_TRUE(vm->hasCompletedOnboarding());
        EXPECT_EQ(skippedWhenCompleted, skipped);
        EXPECT_TRUE(machine.defaults.value(AppSettings::hasCompletedOnboarding));
        EXPECT_FALSE(machine.defaults.contains(AppSettings::onboardingForceShow));
        EXPECT_EQ(machine.defaults.value(ShellSettings::modelPickerSheetDismissed), skipped);
        // The opposite argument makes a second completion visible: if it were accepted, the events
        // would grow from 2 to 4.
        vm->finishModelStep(!skipped);
        EXPECT_EQ(machine.analytics.events().size(), 2) << "completion is final";
    }
}

// The first model installed during the model step finishes it by itself.
TEST(OnboardingScreen, TheFirstInstallFinishesTheModelStep)
{
    Machine machine(bothAvailable);
    auto vm = machine.shown();
    ASSERT_EQ(vm->flowStep(), Flow::Model);
    // Listens before the download starts, so the completion cannot slip by between the two. The
    // wait ends at the signal; the 10 seconds are only its limit.
    QSignalSpy completed(vm.get(), &OnboardingViewModel::hasCompletedOnboardingChanged);
    vm->models()->download(QStringLiteral("openai_whisper-tiny.en"));
    ASSERT_TRUE(completed.wait(10000));
    EXPECT_EQ(machine.analytics.names(),
              (QStringList{QStringLiteral("onboarding_model_step_completed"), QStringLiteral("onboarding_completed")}));
    EXPECT_FALSE(machine.defaults.value(ShellSettings::modelPickerSheetDismissed));
}

// The streaming model the background download registered first became the
// default by being first; the model the user then picks is the default.
TEST(OnboardingScreen, TheModelPickedIsTheDefaultOverAPrefetchedOne)
{
    Machine machine(bothAvailable);
    auto vm = machine.shown();
    ASSERT_EQ(vm->flowStep(), Flow::Model);
    // The prefetch registers its model while the step shows.
    const auto prefetched = runTask(machine.store.registerModel(
        {QStringLiteral("openai_whisper-small.en"), QStringLiteral("Small (English)"), 466, {QStringLiteral("en")},
         false},
        QUrl::fromLocalFile(machine.dir.filePath(QStringLiteral("openai_whisper-small.en")))));
    ASSERT_TRUE(prefetched->isDefault()) << "the first model registered";
    vm->models()->download(QStringLiteral("openai_whisper-tiny.en"));
    // Looks through the current list on each poll. While no installed model is the default it
    // returns an empty string, which matches no variant, so the wait goes on.
    const auto defaultVariant = [&] {
        for (const auto &model : vm->models()->installedModels())
            if (model->isDefault())
                return model->variantID();
        return QString();
    };
    ASSERT_TRUE(waitUntil([&] { return defaultVariant() == QStringLiteral("openai_whisper-tiny.en"); }, 10s))
        << defaultVariant().toStdString();
    // Having the new default is not enough: the flag must also have left the earlier model, or two
    // would claim it.
    EXPECT_FALSE(prefetched->isDefault());
}

// Appearing starts the shared prefetcher; the footer line follows it and
// hides when there is nothing to fetch.
TEST(OnboardingScreen, AppearingStartsTheStreamingModelPrefetch)
{
    using Line = OnboardingViewModel::PrefetchLine;
    for (const bool capable : {true, false}) {
        SCOPED_TRACE(capable ? "capable host" : "host that cannot stream");
        Machine machine;
        // Uses the machine's own store, downloader and catalog, as the view model does. It is
        // declared before the view model, which holds a pointer to it and so must be destroyed
        // first.
        StreamingModelPrefetcher prefetcher({machine.store,
                                             machine.downloader,
                                             machine.catalog,
                                             machine.defaults,
                                             nullptr,
                                             capable,
                                             capable ? ChipFamily::capable : ChipFamily::notCapable,
                                             {}});
        // shown() would not do here: it passes no prefetcher, and it returns only after appear(),
        // too late to connect and catch the Downloading line.
        auto vm = machine.onboarding(false, &prefetcher);
        EXPECT_TRUE(vm->hasPrefetcher());
        QList<Line> lines;
        QObject::connect(vm.get(), &OnboardingViewModel::prefetchChanged, [&] {
            // A line is noted only when it differs from the last one, so repeated signals during a
            // download collapse: Downloading, Downloading, Ready is kept as Downloading, Ready.
            if (lines.isEmpty() || lines.last() != vm->prefetchLine())
                lines << vm->prefetchLine();
        });
        vm->appear();
        ASSERT_TRUE(waitUntil([&] { return !prefetcher.isRunning(); }, 10s));
        if (capable) {
            EXPECT_TRUE(lines.contains(Line::Downloading));
            EXPECT_EQ(lines.last(), Line::Ready);
        } else {
            // A skipped prefetch need not change the line at all, so the list may be empty, and
            // last() on an empty list is not allowed. The line is read from the view model
            // instead.
            EXPECT_EQ(prefetcher.state().kind, StreamingModelPrefetchState::Kind::skipped);
            EXPECT_EQ(vm->prefetchLine(), Line::Hidden);
        }
        vm->appear(); // a second appearance starts nothing more
    }
}

TEST(OnboardingScreen, RouteMakesItOverTheDemo)
{
    ScreenFixture fixture;
    auto *vm = fixture.makeViewModel<OnboardingViewModel>(QStringLiteral("onboarding"));
    ASSERT_NE(vm, nullptr);
    ASSERT_NE(vm->models(), nullptr);
}

TEST(OnboardingScreen, DestroyedWhileReadingTouchesNothing)
{
    Machine machine;
    HeldPermissions held;
    // Built by hand because Machine::onboarding() always passes the machine's own permissions, and
    // these reads have to hang on the gate. The members left out of Services keep their defaults.
    auto vm = std::make_unique<OnboardingViewModel>(OnboardingViewModel::Services{
        machine.defaults, held, LocalModelsViewModel::Services{machine.catalog, machine.downloader, machine.store, {}},
        &machine.primer, &machine.analytics});
    // The view model is destroyed while its status reads are suspended, and only then does the
    // gate open. The reads resume with granted answers for an object that no longer exists, so
    // their continuation must not touch it, the defaults or the analytics. held is declared in the
    // test and outlives the call, so the gate is still there to resume from.
    destroyDuringWork<OnboardingViewModel>(
        std::move(vm), [](OnboardingViewModel &vm) { vm.appear(); }, [&held] { held.gate.open(); });
    EXPECT_FALSE(machine.defaults.value(AppSettings::hasCompletedOnboarding));
    EXPECT_TRUE(machine.analytics.events().isEmpty());
}
