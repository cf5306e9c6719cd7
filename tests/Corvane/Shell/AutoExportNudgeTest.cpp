// The suggestion to export transcripts automatically, over a real event bus
// and a settings file: one chance per launch taken by the first finished
// recording, the settings read at that moment, the buttons' lasting answer
// (seen by the next launch, which reads the same file) against the timer's
// passing one, and the event loop's replacement and end.
#include "Corvane/Pipeline/PipelineSettings.h"
#include "Corvane/AppState/AppEventBus.h"
#include "Corvane/AppState/ShellSettings.h"
#include "Corvane/Shell/AutoExportNudgeViewModel.h"

#include "support/TestUserDefaults.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// Long enough that nothing hides by itself during a test that does not wait
// for it.
constexpr AutoExportNudgeViewModel::Timing kNoHide{1h};
constexpr AutoExportNudgeViewModel::Timing kQuickHide{60ms};

AppEvent otherEvent()
{
    return AppEvent::meetingLifecycle(MeetingStartFailed{QStringLiteral("zoom"), QStringLiteral("no device")});
}

// Posts and lets the readers run; for events that must change nothing.
void postAndSettle(AppEventBus &bus, const AppEvent &event)
{
    bus.post(event);
    QTest::qWait(30);
}

} // namespace

TEST(AutoExportNudge, TheFirstFinishedRecordingUsesTheLaunchsOnlyChance)
{
    struct Row
    {
        const char *name;
        bool exportEnabled;
        bool dismissedBefore;
        bool shown;
    };
    const std::vector<Row> cases{
        {"neither setting", false, false, true},
        {"automatic export on", true, false, false},
        {"dismissed in an earlier launch", false, true, false},
        {"both", true, true, false},
    };
    for (const Row &row : cases) {
        SCOPED_TRACE(row.name);
        TestUserDefaults defaults;
        AppEventBus bus;
        AutoExportNudgeViewModel nudge(*defaults, {}, kQuickHide);
        QSignalSpy presented(&nudge, &AutoExportNudgeViewModel::isPresentedChanged);
        nudge.observe(&bus);

        postAndSettle(bus, otherEvent());
        EXPECT_FALSE(nudge.isPresented());
        EXPECT_FALSE(nudge.hasFiredThisLaunch()) << "only a finished recording counts";

        // Read when the recording finishes, not when the launch began.
        defaults->setValue(PipelineSettings::autoExportEnabled, row.exportEnabled);
        defaults->setValue(ShellSettings::autoExportNudgeDismissed, row.dismissedBefore);
        bus.post(AppEvent::recordingFinished());
        QTRY_VERIFY_WITH_TIMEOUT(nudge.hasFiredThisLaunch(), 2000);
        // Shown, then hidden by its timer; or never shown.
        QTRY_COMPARE_WITH_TIMEOUT(presented.count(), row.shown ? 2 : 0, 2000);
        EXPECT_FALSE(nudge.isPresented());
        EXPECT_EQ(defaults->value(ShellSettings::autoExportNudgeDismissed), row.dismissedBefore)
            << "the timer stores no answer";

        // The chance is gone, whatever the settings say now.
        defaults->setValue(PipelineSettings::autoExportEnabled, false);
        defaults->setValue(ShellSettings::autoExportNudgeDismissed, false);
        postAndSettle(bus, AppEvent::recordingFinished());
        EXPECT_EQ(presented.count(), row.shown ? 2 : 0);
    }
}

TEST(AutoExportNudge, ButtonsSilenceItForGoodTheTimerDoesNot)
{
    enum class Answer { Dismiss, OpenSettings, Timeout };
    struct Row
    {
        const char *name;
        Answer answer;
        bool shownNextLaunch;
    };
    const std::vector<Row> cases{
        {"dismiss button", Answer::Dismiss, false},
        {"open-settings button", Answer::OpenSettings, false},
        {"left alone until it hid", Answer::Timeout, true},
    };
    for (const Row &row : cases) {
        SCOPED_TRACE(row.name);
        TestUserDefaults defaults;
        {
            AppEventBus bus;
            AutoExportNudgeViewModel nudge(
                *defaults, [] {}, row.answer == Answer::Timeout ? kQuickHide : kNoHide);
            QSignalSpy presented(&nudge, &AutoExportNudgeViewModel::isPresentedChanged);
            nudge.observe(&bus);
            bus.post(AppEvent::recordingFinished());
            QTRY_VERIFY_WITH_TIMEOUT(presented.count() >= 1, 2000);
            switch (row.answer) {
            case Answer::Dismiss:
                nudge.dismiss();
                break;
            case Answer::OpenSettings:
                nudge.openSettings();
                break;
            case Answer::Timeout:
                break;
            }
            QTRY_COMPARE_WITH_TIMEOUT(presented.count(), 2, 2000);
            EXPECT_FALSE(nudge.isPresented());
        }

        // The next launch reads the same file.
        const std::unique_ptr<UserDefaults> nextLaunch = defaults.reopened();
        EXPECT_EQ(nextLaunch->value(ShellSettings::autoExportNudgeDismissed), !row.shownNextLaunch);
        AppEventBus bus;
        AutoExportNudgeViewModel nudge(*nextLaunch, {}, kNoHide);
        nudge.observe(&bus);
        bus.post(AppEvent::recordingFinished());
        QTRY_VERIFY_WITH_TIMEOUT(nudge.hasFiredThisLaunch(), 2000);
        EXPECT_EQ(nudge.isPresented(), row.shownNextLaunch);
    }
}

TEST(AutoExportNudge, OpenSettingsStoresTheAnswerBeforeTheHostActs)
{
    TestUserDefaults defaults;
    AppEventBus bus;
    int opened = 0;
    AutoExportNudgeViewModel *seen = nullptr;
    auto nudge = std::make_unique<AutoExportNudgeViewModel>(
        *defaults,
        [&] {
            ++opened;
            EXPECT_TRUE(defaults->value(ShellSettings::autoExportNudgeDismissed));
            EXPECT_FALSE(seen->isPresented());
        },
        kNoHide);
    seen = nudge.get();
    EXPECT_TRUE(nudge->canOpenSettings());
    nudge->observe(&bus);
    bus.post(AppEvent::recordingFinished());
    QTRY_VERIFY_WITH_TIMEOUT(nudge->isPresented(), 2000);

    nudge->openSettings();
    EXPECT_EQ(opened, 1);

    // Without a settings window to open there is no such button; the call
    // still silences the suggestion and opens nothing.
    TestUserDefaults other;
    AutoExportNudgeViewModel bare(*other);
    EXPECT_FALSE(bare.canOpenSettings());
    bare.openSettings();
    EXPECT_TRUE(other->value(ShellSettings::autoExportNudgeDismissed));
}

TEST(AutoExportNudge, ObserveReplacesTheLoopAndNoBusEndsIt)
{
    TestUserDefaults defaults;
    AppEventBus first;
    AppEventBus second;
    AutoExportNudgeViewModel nudge(*defaults, {}, kNoHide);

    nudge.observe(&first);
    nudge.observe(&second);
    postAndSettle(first, AppEvent::recordingFinished());
    EXPECT_FALSE(nudge.hasFiredThisLaunch()) << "the replaced loop reads nothing more";

    nudge.observe(nullptr);
    postAndSettle(second, AppEvent::recordingFinished());
    EXPECT_FALSE(nudge.hasFiredThisLaunch()) << "no bus: no loop";

    nudge.observe(&second);
    second.post(AppEvent::recordingFinished());
    QTRY_VERIFY_WITH_TIMEOUT(nudge.isPresented(), 2000);
}

TEST(AutoExportNudge, StopEndsTheLoopAndThePendingHideButLeavesTheCard)
{
    TestUserDefaults defaults;
    AppEventBus bus;
    AutoExportNudgeViewModel nudge(*defaults, {}, kQuickHide);
    nudge.observe(&bus);
    bus.post(AppEvent::recordingFinished());
    QTRY_VERIFY_WITH_TIMEOUT(nudge.isPresented(), 2000);

    nudge.stop();
    QTest::qWait(200);
    EXPECT_TRUE(nudge.isPresented()) << "the hide was cancelled";
    EXPECT_FALSE(defaults->contains(ShellSettings::autoExportNudgeDismissed));

    // A view model that is gone reads nothing more; the bus carries on.
    auto gone = std::make_unique<AutoExportNudgeViewModel>(*defaults, std::function<void()>(), kQuickHide);
    gone->observe(&bus);
    gone.reset();
    postAndSettle(bus, AppEvent::recordingFinished());
}
