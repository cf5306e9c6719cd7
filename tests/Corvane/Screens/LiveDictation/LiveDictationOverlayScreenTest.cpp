// The live dictation overlay: its meter over a recorder whose level stream
// the test feeds, its caption over the shared dictation status, where its
// window opens, and the overlay drawn in its states in both schemes.
#include "Corvane/App/AppServices.h"
#include "Corvane/Screens/LiveDictation/LiveDictationOverlayPlacement.h"
#include "Corvane/Screens/LiveDictation/LiveDictationOverlayViewModel.h"

#include "Integrations/Hotkeys/DictationSettings.h"
#include "Integrations/Hotkeys/LiveDictationStatus.h"
#include "Platform/AsyncChannel.h"
#include "Recording/AudioRecorder.h"

#include "support/RunTask.h"
#include "support/TestUserDefaults.h"
#include "support/Screens/ScreenFixture.h"

#include <QImage>
#include <QQuickItem>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;
using DictationKind = DictationState::Kind;

namespace {

// A microphone whose levels the test sends.
class MeteredRecorder final : public AudioRecorder
{
public:
    // Public so that a test can send levels and ask whether someone is reading. levels() returns a
    // copy of this handle, and both refer to one stream: what is sent here reaches the overlay.
    AsyncChannel<float> channel;

    // Recording is not needed for the meter: start and stop complete at once without touching the
    // stream, and levels flow as soon as a test sends them.
    QCoro::Task<void> start(AudioCaptureSource) override { co_return; }
    QCoro::Task<QUrl> stop() override { co_return QUrl(); }
    // Nothing is ever sent on this channel, so a reader of it would wait without getting a state.
    AsyncChannel<RecorderState> state() override { return m_states; }
    AsyncChannel<float> levels() override { return channel; }

private:
    AsyncChannel<RecorderState> m_states;
};

// Gives the expected bars a short form inside the test macros, where the commas of a bare braced
// list would be taken for separators between macro arguments.
QList<qreal> bars(std::initializer_list<qreal> values)
{
    return QList<qreal>(values);
}

} // namespace

// The scale is linear from -60 dB at 0 to 0 dB at 1, that is (dB + 60) / 60: -15 gives 45 / 60 =
// 0.75. Values outside are clamped, and NaN counts as silence, since it would otherwise pass
// through the arithmetic and reach the bars.
TEST(LiveDictationOverlayLevels, DecibelsMapOntoTheMeterScale)
{
    struct Case
    {
        float decibels;
        qreal level;
    };
    const std::vector<Case> cases{
        {-60, 0},
        {-90, 0},
        {-160, 0},
        {0, 1},
        {6, 1},
        {-30, 0.5},
        {-15, 0.75},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {-std::numeric_limits<float>::infinity(), 0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(LiveDictationOverlayViewModel::normalisedLevel(c.decibels), c.level) << c.decibels;
}

// The overlay keeps a window of six levels that starts as six zeros. A new level enters at the
// right and pushes the oldest out at the left, so the number of bars never changes.
TEST(LiveDictationOverlayLevels, TheNewestSixLevelsFillTheBarsFromTheRight)
{
    LiveDictationStatus status;
    auto recorder = std::make_shared<MeteredRecorder>();
    LiveDictationOverlayViewModel overlay(status, recorder);
    QSignalSpy changes(&overlay, &LiveDictationOverlayViewModel::barsChanged);
    EXPECT_EQ(overlay.bars(), bars({0, 0, 0, 0, 0, 0}));

    recorder->channel.send(-30);
    // Levels are read asynchronously, so the test waits for the signal before it looks at the
    // bars.
    ASSERT_TRUE(waitUntil([&] { return changes.count() == 1; }));
    EXPECT_EQ(overlay.bars(), bars({0, 0, 0, 0, 0, 0.5}));

    // Levels 1…10 in tenths of the scale: the bars show 5…10.
    for (int i = 1; i <= 10; ++i)
        recorder->channel.send(-60 + 6 * i);
    // One signal from the first level and ten from the loop. Every level is announced on its own,
    // even when several were waiting, so reaching 11 means that all have been taken in.
    ASSERT_TRUE(waitUntil([&] { return changes.count() == 11; }));
    const QList<qreal> shown = overlay.bars();
    ASSERT_EQ(shown.size(), 6);
    // Level i was sent as -60 + 6i dB, which is i / 10 on the scale. The six newest are 5 to 10,
    // so the leftmost bar is 0.5 and the rightmost 1.0; the tolerance covers the float arithmetic.
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(shown[i], (5 + i) / 10.0, 1e-6) << i;
}

TEST(LiveDictationOverlayLevels, AStreamThatEndsLeavesTheBarsAndAGoneOverlayStopsReading)
{
    LiveDictationStatus status;
    auto recorder = std::make_shared<MeteredRecorder>();
    {
        // Lives in a block of its own so that it is destroyed while the recorder and the status
        // live on, as when the window closes and the microphone stays.
        LiveDictationOverlayViewModel overlay(status, recorder);
        QSignalSpy changes(&overlay, &LiveDictationOverlayViewModel::barsChanged);
        recorder->channel.send(0);
        ASSERT_TRUE(waitUntil([&] { return changes.count() == 1; }));
        EXPECT_TRUE(recorder->channel.hasReaders());
    }
    // The overlay is gone: its reader withdrew and later levels harm nothing.
    EXPECT_TRUE(waitUntil([&] { return !recorder->channel.hasReaders(); }));
    recorder->channel.send(-30);

    LiveDictationOverlayViewModel again(status, recorder);
    QSignalSpy changes(&again, &LiveDictationOverlayViewModel::barsChanged);
    // The new overlay starts reading on its own time; the next level is sent only when it is there
    // to receive it.
    ASSERT_TRUE(waitUntil([&] { return recorder->channel.hasReaders(); }));
    recorder->channel.send(-10);
    ASSERT_TRUE(waitUntil([&] { return changes.count() == 1; }));
    // Ends the stream from the recorder's side. The reader has to leave its loop, which shows as
    // the channel having no readers, though the overlay still exists.
    recorder->channel.finish();
    EXPECT_TRUE(waitUntil([&] { return !recorder->channel.hasReaders(); }));
    // The last level stays after the end: -10 dB is 50 / 60, about 0.83. The bars are not cleared
    // when the stream finishes.
    EXPECT_NEAR(again.bars().constLast(), 50.0 / 60, 1e-6);

    // Without a recorder the meter stays at rest.
    LiveDictationOverlayViewModel still(status, nullptr);
    EXPECT_EQ(still.bars(), bars({0, 0, 0, 0, 0, 0}));
}

// Idle and recording have no caption, as the meter speaks for them, but a screen reader still
// needs a value and gets the recording text. In the other states the caption and the spoken value
// are the same.
TEST(LiveDictationOverlayCaption, TheCaptionFollowsTheDictationState)
{
    struct Case
    {
        DictationState state;
        const char *caption; // null: none, the value reads "recording"
    };
    const std::vector<Case> cases{
        {DictationState::idle(), nullptr},
        {DictationState::recording(QDateTime::currentDateTimeUtc(), -20), nullptr},
        {DictationState::transcribing(0.4), "dictation.liveOverlay.transcribing"},
        {DictationState::pasting(), "dictation.liveOverlay.pasting"},
        {DictationState::completed(QUuid::createUuid()), "dictation.liveOverlay.completed"},
        {DictationState::failed(DictationError::engineUnavailable(QStringLiteral("x"), QStringLiteral("y"))),
         "dictation.liveOverlay.failed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption ? c.caption : "none");
        LiveDictationStatus status;
        // No recorder is needed, since the caption depends on the status alone. The state is set
        // after the overlay exists, so the caption has to follow the change, and it does so before
        // setCurrentState() returns.
        LiveDictationOverlayViewModel overlay(status, nullptr);
        status.setCurrentState(c.state);
        if (c.caption) {
            EXPECT_EQ(overlay.caption(), qtTrId(c.caption));
            EXPECT_EQ(overlay.accessibilityValue(), qtTrId(c.caption));
        } else {
            EXPECT_TRUE(overlay.caption().isEmpty());
            EXPECT_EQ(overlay.accessibilityValue(), qtTrId("dictation.liveOverlay.recording"));
        }
    }
}

// What counts is the shown text, not the state: progress from 0 to 0.5 keeps the caption and gives
// no signal, pasting gives the first, and clearing it on idle the second.
TEST(LiveDictationOverlayCaption, OnlyACaptionThatChangesIsSignalled)
{
    LiveDictationStatus status;
    // Set before the overlay is made, so no change will announce this state; the overlay has to
    // read it when it is constructed.
    status.setCurrentState(DictationState::transcribing(0));
    LiveDictationOverlayViewModel overlay(status, nullptr);
    EXPECT_EQ(overlay.caption(), qtTrId("dictation.liveOverlay.transcribing")); // the state it opened in
    QSignalSpy changes(&overlay, &LiveDictationOverlayViewModel::captionChanged);
    status.setCurrentState(DictationState::transcribing(0.5)); // same caption
    EXPECT_EQ(changes.count(), 0);
    status.setCurrentState(DictationState::pasting());
    EXPECT_EQ(changes.count(), 1);
    status.setCurrentState(DictationState::idle());
    status.setCurrentState(DictationState::recording(QDateTime::currentDateTimeUtc(), -3)); // none → none
    // Still 2: idle has already emptied the caption, and recording has none either.
    EXPECT_EQ(changes.count(), 2);
}

// The overlay is centred across the area, x = (1440 - 180) / 2 = 630, with 24 pixels kept free at
// the top or bottom edge. "floating" and "nearTextField" centre it in height as well: 25 + (875 -
// 96) / 2 = 414 in whole pixels. "sideOfScreen" ends at the top, the same place as an absent
// setting.
TEST(LiveDictationOverlayPlacement, TheOverlayOpensWhereThePositionSettingSays)
{
    struct Case
    {
        const char *stored; // null: absent
        QRect available;
        QPoint origin;
    };
    // Starts at y = 25 and not at 0, so a placement that forgot to add the area's own origin would
    // fail. The second screen, starting at x = 1920, does the same for x.
    const QRect screen(0, 25, 1440, 875);
    const std::vector<Case> cases{
        {nullptr, screen, {630, 25 + 24}},
        {"topOfScreen", screen, {630, 49}},
        {"bottomOfScreen", screen, {630, 25 + 875 - 96 - 24}},
        {"floating", screen, {630, 25 + (875 - 96) / 2}},
        {"nearTextField", screen, {630, 25 + (875 - 96) / 2}},
        {"sideOfScreen", screen, {630, 49}},
        {"bottomOfScreen", {1920, 0, 1280, 1024}, {1920 + 550, 1024 - 96 - 24}},
        {"floating", {}, {0, 0}}, // no screen
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "absent");
        TestUserDefaults defaults;
        if (c.stored)
            defaults->setValue(DictationSettings::overlayPosition, QString::fromLatin1(c.stored));
        // The last argument is the size of the overlay window. The result is its top left corner
        // in the coordinates of the area, not an offset within it.
        EXPECT_EQ(LiveDictationOverlayPlacement::originFromSettings(*defaults, c.available, {180, 96}), c.origin);
    }
}

// The overlay in its states and schemes, saved under build/artefacts/screens.
TEST(LiveDictationOverlayScreen, TheOverlayIsDrawnInItsStates)
{
    struct Row
    {
        const char *name;
        ScreenFixture::Scheme scheme;
        DictationState state;
        // Whether the caption box is to be visible: false in the recording row, where the meter
        // stands alone.
        bool caption;
    };
    const std::vector<Row> rows{
        {"live-dictation-recording-light", ScreenFixture::Scheme::light,
         DictationState::recording(QDateTime::currentDateTimeUtc(), -20), false},
        {"live-dictation-transcribing-dark", ScreenFixture::Scheme::dark, DictationState::transcribing(0.3), true},
        {"live-dictation-failed-light", ScreenFixture::Scheme::light,
         DictationState::failed(DictationError::engineUnavailable(QStringLiteral("x"), QStringLiteral("y"))), true},
        {"live-dictation-completed-dark", ScreenFixture::Scheme::dark, DictationState::completed(QUuid()), true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ScreenFixture fixture;
        // Owned by the fixture's services and shared with the overlay, so the pointer must not
        // outlive the fixture.
        LiveDictationStatus *status = fixture.services().lifecycle.liveDictationStatus.get();
        ASSERT_NE(status, nullptr);
        // Set before the view is shown, so that it opens in this state and the picture needs no
        // change to arrive first.
        status->setCurrentState(row.state);
        QQuickItem *view = fixture.show(QStringLiteral("live-dictation"), {180, 96}, row.scheme);
        ASSERT_NE(view, nullptr);
        // The box exists in every state and is only hidden when there is no caption, so a null
        // here means a missing item and not a state without text.
        QQuickItem *captionBox = fixture.item(QStringLiteral("liveDictationCaptionBox"));
        ASSERT_NE(captionBox, nullptr);
        EXPECT_EQ(captionBox->isVisible(), row.caption);
        QQuickItem *capsule = fixture.item(QStringLiteral("liveDictationCapsule"));
        ASSERT_NE(capsule, nullptr);
        // Capsule and caption fit in the window.
        const QRectF capsuleFrame = capsule->mapRectToItem(view, capsule->boundingRect());
        // Mapped into the view's coordinates first, as the capsule's own rectangle starts at its
        // own corner and would say nothing about the window's edges at 180 and 96.
        EXPECT_GE(capsuleFrame.left(), 0);
        EXPECT_LE(capsuleFrame.right(), 180);
        const QRectF captionFrame = captionBox->mapRectToItem(view, captionBox->boundingRect());
        EXPECT_LE(captionFrame.bottom(), 96);
        EXPECT_LE(captionFrame.right(), 180);
        fixture.grab(QString::fromLatin1(row.name));
    }
}
