// The live dictation overlay's presenter over the real dictation status:
// which state changes open and close the "live-dictation" window, and the
// short stay on a finished take so that its caption can be read.
#include "Corvane/Shell/LiveDictationOverlayPresenter.h"

#include "Integrations/Hotkeys/LiveDictationStatus.h"

#include "support/RunTask.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

struct Calls
{
    QStringList log;
    LiveDictationOverlayPresenter::Actions actions()
    {
        return {[this](const QString &id) { log.append(QStringLiteral("open ") + id); },
                [this](const QString &id) { log.append(QStringLiteral("dismiss ") + id); }};
    }
};

const QString opened = QStringLiteral("open live-dictation");
const QString dismissed = QStringLiteral("dismiss live-dictation");

DictationState recording(float level = -20)
{
    return DictationState::recording(QDateTime::fromSecsSinceEpoch(1000), level);
}

DictationState failed()
{
    return DictationState::failed(DictationError::targetAppGone());
}

} // namespace

// Without a stay (a zero linger dismisses on the next turn of the event loop).
TEST(LiveDictationOverlayPresenter, StateChangesOpenAndCloseTheOverlayOnce)
{
    struct Case
    {
        const char *name;
        std::vector<DictationState> states;
        QStringList calls;
    };
    const std::vector<Case> cases{
        {"a take",
         {recording(), recording(-10), DictationState::transcribing(0.5), DictationState::pasting(),
          DictationState::completed(QUuid())},
         {opened, dismissed}},
        {"a failure, then a new take", {recording(), failed(), recording()}, {opened, dismissed, opened}},
        {"a take cancelled to idle", {recording(), DictationState::idle()}, {opened, dismissed}},
        {"an end without a take", {DictationState::completed(QUuid()), failed(), DictationState::idle()}, {}},
        {"transcribing opens too", {DictationState::transcribing(0)}, {opened}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Calls calls;
        LiveDictationStatus status;
        LiveDictationOverlayPresenter presenter(calls.actions(), 0ms);
        presenter.observe(&status);
        for (const DictationState &state : c.states) {
            status.setCurrentState(state);
            // A finished take closes once the (zero) stay is over.
            if (state.kind == DictationState::Kind::completed || state.kind == DictationState::Kind::failed)
                waitUntil([&] { return !presenter.isOpen(); }, 1s);
        }
        EXPECT_EQ(calls.log, c.calls);
    }
}

TEST(LiveDictationOverlayPresenter, TheStateAtTheStartIsNotActedOn)
{
    Calls calls;
    LiveDictationStatus status;
    status.setCurrentState(recording());
    LiveDictationOverlayPresenter presenter(calls.actions(), 0ms);
    presenter.observe(&status);
    EXPECT_TRUE(calls.log.isEmpty());
    status.setCurrentState(recording(-5));
    EXPECT_EQ(calls.log, QStringList{opened});
}

TEST(LiveDictationOverlayPresenter, AFinishedTakeStaysOnScreenForItsCaption)
{
    Calls calls;
    LiveDictationStatus status;
    LiveDictationOverlayPresenter presenter(calls.actions(), 1h);
    presenter.observe(&status);
    status.setCurrentState(recording());
    status.setCurrentState(failed());
    // Idle right after the failure does not cut the stay short.
    status.setCurrentState(DictationState::idle());
    EXPECT_TRUE(presenter.isOpen());
    EXPECT_EQ(calls.log, QStringList{opened});
    // A new take during the stay keeps the overlay, then ends it normally.
    status.setCurrentState(recording());
    EXPECT_EQ(calls.log, QStringList{opened});
    status.setCurrentState(DictationState::idle());
    EXPECT_EQ(calls.log, (QStringList{opened, dismissed}));
}

TEST(LiveDictationOverlayPresenter, TheStayEndsWithTheLingerAndStopClosesAnOpenOverlay)
{
    Calls calls;
    LiveDictationStatus status;
    LiveDictationOverlayPresenter presenter(calls.actions(), 20ms);
    presenter.observe(&status);
    status.setCurrentState(recording());
    status.setCurrentState(DictationState::completed(QUuid()));
    EXPECT_TRUE(presenter.isOpen());
    ASSERT_TRUE(waitUntil([&] { return !presenter.isOpen(); }));
    EXPECT_EQ(calls.log, (QStringList{opened, dismissed}));

    status.setCurrentState(recording());
    presenter.stop();
    EXPECT_EQ(calls.log, (QStringList{opened, dismissed, opened, dismissed}));
    status.setCurrentState(recording(-1)); // no longer followed
    EXPECT_EQ(calls.log.size(), 4);
}
