// The captions windows over the demo container: screens open captions only
// through the launcher, the demo (which has no audio server) cannot run the
// engine, remembered frames are read strictly, and both windows render in
// both schemes.
#include "Corvane/App/ScreenEnvironment.h"
#include "Corvane/App/WindowRegistry.h"
#include "Corvane/LiveCaptions/LiveCaptionsWindowSettings.h"
#include "Corvane/Screens/LiveCaptions/LiveCaptionsPrereqWindowViewModel.h"
#include "Corvane/Screens/LiveCaptions/LiveCaptionsWindowViewModel.h"

#include "Platform/UserDefaults.h"

#include "support/Screens/ScreenFixture.h"
#include "support/RunTask.h"
#include "support/ViewModelTesting.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

// canOpen() answers for the route a screen may ask for, not for whether such a window exists: the
// prerequisites window and the settings are both refused although other tests show them by the
// same names. A screen asks for "live-captions" and leaves it to the launcher which of the two
// captions windows appears.
TEST(LiveCaptionsWindows, ScreensOpenCaptionsThroughTheLauncherOnly)
{
    ScreenFixture fixture;
    ScreenNavigator &navigator = fixture.environment().navigator();
    EXPECT_TRUE(navigator.canOpen(QStringLiteral("live-captions")));
    EXPECT_FALSE(navigator.canOpen(QStringLiteral("live-captions-prereq"))) << "only the launcher opens it";
    EXPECT_FALSE(navigator.canOpen(QStringLiteral("settings"))) << "a window without an opener";
}

// An unsupported host is reported as a status reason, not as a failed load: after start() the
// window is neither streaming nor loading. The prerequisites window, made with no request waiting
// for it, comes to the same verdict by itself.
TEST(LiveCaptionsWindows, TheDemoCannotRunTheEngineAndSaysSo)
{
    ScreenFixture fixture;
    auto *captions = fixture.makeViewModel<LiveCaptionsWindowViewModel>(QStringLiteral("live-captions"));
    ASSERT_NE(captions, nullptr);
    captions->start();
    // start() returns before the selection has to be over, so the status is read only once the
    // selecting flag has dropped.
    ASSERT_TRUE(waitUntil([&] { return !captions->isSelecting(); }));
    EXPECT_EQ(captions->statusReason(), LiveCaptionsWindowViewModel::StatusReason::UnsupportedHost);
    EXPECT_FALSE(captions->isStreaming());
    EXPECT_EQ(captions->loadingState(), LiveCaptionsWindowViewModel::LoadingState::Idle);

    auto *prereq = fixture.makeViewModel<LiveCaptionsPrereqWindowViewModel>(QStringLiteral("live-captions-prereq"));
    ASSERT_NE(prereq, nullptr);
    EXPECT_EQ(prereq->contextKind(), LiveCaptionsPrereqWindowViewModel::ContextKind::UnsupportedHost)
        << "nothing pending: the unsupported-host pane";
}

// A frame is x, y, width and height. Spaces around a number are ignored and a negative position is
// valid, as on a screen left of the first: " -5 , 0, 600, 280" gives a frame at (-5, 0). A width
// of 0, a missing or fifth number, or text that is no number rejects the whole frame.
TEST(LiveCaptionsWindows, ARememberedFrameIsFourIntegersWithASize)
{
    struct Row
    {
        const char *text;
        // Null when the text is refused. No partly read frame comes back, so the caller can treat
        // the window as never having been placed.
        std::optional<QRect> frame;
    };
    const std::vector<Row> rows{
        {"10,20,1040,420", QRect(10, 20, 1040, 420)},
        {" -5 , 0, 600, 280", QRect(-5, 0, 600, 280)},
        {"", std::nullopt},
        {"10,20,1040", std::nullopt},
        {"10,20,0,420", std::nullopt},
        {"a,b,c,d", std::nullopt},
        {"1,2,3,4,5", std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(WindowRegistry::parseFrame(QString::fromLatin1(row.text)), row.frame);
    }
}

// A frame is brought between the minimum size and the size of its screen, and moved only as far as
// it must be to fit. With x = 1700 and a width of 480 the right edge would be at 2180, so x
// becomes 1920 - 480 = 1440; with y = 1000 and a height of 360, y becomes 1080 - 360 = 720.
TEST(LiveCaptionsWindows, AWindowOpensWhollyOnAScreen)
{
    const QRect left(0, 0, 1920, 1080);
    // Begins where the left screen ends. A frame from x = 1800 with a width of 600 has 120 of its
    // pixels on the left screen and 480 here, so it belongs here and its left edge moves to 1920.
    const QRect right(1920, 0, 1280, 1024);
    const QSize minimum(480, 360);
    struct Row
    {
        const char *name;
        std::optional<QRect> remembered;
        // Used only when nothing is remembered: 480×360 centred on 1920×1080 starts at ((1920 -
        // 480) / 2, (1080 - 360) / 2) = (720, 360). A remembered frame brings its own size, as
        // 500×400 does in the second row.
        QSize size;
        // The first area takes a window without a remembered frame, so the order counts. With an
        // empty list there is nothing to fit into, and the frame is returned as it was.
        QList<QRect> areas;
        QRect placed;
    };
    const std::vector<Row> rows{
        {"none: centred on the first screen", std::nullopt, {480, 360}, {left, right}, {720, 360, 480, 360}},
        {"on screen: kept", QRect(100, 200, 500, 400), {480, 360}, {left}, {100, 200, 500, 400}},
        {"past the right edge: moved in", QRect(1700, 100, 480, 360), {480, 360}, {left}, {1440, 100, 480, 360}},
        {"above and left of the screen: moved in", QRect(-200, -50, 480, 360), {480, 360}, {left}, {0, 0, 480, 360}},
        {"below the bottom: moved up", QRect(300, 1000, 480, 360), {480, 360}, {left}, {300, 720, 480, 360}},
        {"across two screens: onto the one it covers most",
         QRect(1800, 100, 600, 360),
         {480, 360},
         {left, right},
         {1920, 100, 600, 360}},
        {"larger than the screen: shrunk to it", QRect(0, 0, 2500, 1200), {480, 360}, {left}, {0, 0, 1920, 1080}},
        {"smaller than the minimum: grown", QRect(10, 10, 100, 50), {480, 360}, {left}, {10, 10, 480, 360}},
        {"no screen: as remembered", QRect(5000, 5000, 480, 360), {480, 360}, {}, {5000, 5000, 480, 360}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WindowRegistry::placement(row.remembered, row.size, minimum, row.areas), row.placed);
    }
}

TEST(LiveCaptionsWindows, BothWindowsRenderInBothSchemes)
{
    struct Row
    {
        const char *name;
        const char *route;
        QSize size;
        ScreenFixture::Scheme scheme;
        // The object name of an item that is visible once the window shows the state to be drawn;
        // waiting for it keeps the picture from being taken too early.
        const char *visibleItem;
    };
    const std::vector<Row> rows{
        {"live-captions-1040x420-light", "live-captions", {1040, 420}, ScreenFixture::Scheme::light, "stateText"},
        {"live-captions-1040x420-dark", "live-captions", {1040, 420}, ScreenFixture::Scheme::dark, "stateText"},
        {"live-captions-prereq-480x360-light",
         "live-captions-prereq",
         {480, 360},
         ScreenFixture::Scheme::light,
         "unsupportedCloseButton"},
        {"live-captions-prereq-480x360-dark",
         "live-captions-prereq",
         {480, 360},
         ScreenFixture::Scheme::dark,
         "unsupportedCloseButton"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ScreenFixture fixture;
        QQuickItem *view = fixture.show(QString::fromLatin1(row.route), row.size, row.scheme);
        ASSERT_NE(view, nullptr);
        // The item may not exist yet when the polling starts, so the null check has to come before
        // isVisible(). The condition is tried again for up to 5 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(fixture.item(QString::fromLatin1(row.visibleItem)) != nullptr
                                     && fixture.item(QString::fromLatin1(row.visibleItem))->isVisible(),
                                 5000);
        const QImage image = fixture.grab(QString::fromLatin1(row.name));
        ASSERT_FALSE(image.isNull());
        // The grab is in device pixels, so the requested size is scaled by the window's ratio:
        // 480×360 becomes 960×720 at a ratio of 2.
        EXPECT_EQ(image.size(), row.size * fixture.window()->devicePixelRatio());
    }
}

// Opacity is clamped to 0…1, so 1.7 gives 1.0 and -0.2 gives 0.0. Names are matched exactly:
// "title3" is drawn at 22 points, the size of "l", and "Compact" with a capital gives the default
// shape.
TEST(LiveCaptionsWindows, TheStoredDisplaySettingsFallBackToTheirDefaults)
{
    struct Row
    {
        const char *name;
        double opacity;
        const char *fontSize;
        const char *layout;
        double panelOpacity;
        int pointSize;
        LiveCaptionsDisplay::Layout shape;
        // Follows from the layout alone, as does the minimum below it: font size and opacity
        // differ between the three rows with the default layout, yet their window stays 1040×420.
        QSize window;
        QSize minimum;
    };
    using L = LiveCaptionsDisplay::Layout;
    const std::vector<Row> rows{
        {"the defaults", 0.5, "l", "default", 0.5, 22, L::Default, {1040, 420}, {600, 280}},
        {"too opaque, small, compact", 1.7, "s", "compact", 1.0, 14, L::Compact, {920, 88}, {480, 80}},
        {"below zero, medium, tall", -0.2, "m", "tall", 0.0, 18, L::Tall, {520, 760}, {400, 400}},
        {"unknown names", 0.3, "title3", "sideways", 0.3, 22, L::Default, {1040, 420}, {600, 280}},
        {"extra large", 0.9, "xl", "Compact", 0.9, 28, L::Default, {1040, 420}, {600, 280}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ScreenFixture fixture;
        UserDefaults &defaults = fixture.defaults();
        // The three values are stored before the view model is made, so this checks what a window
        // starts with, not how it reacts to a later change.
        defaults.setValue(LiveCaptionsWindowSettings::opacity, row.opacity);
        defaults.setValue(LiveCaptionsWindowSettings::fontSize, QString::fromLatin1(row.fontSize));
        defaults.setValue(LiveCaptionsWindowSettings::layout, QString::fromLatin1(row.layout));
        auto *captions = fixture.makeViewModel<LiveCaptionsWindowViewModel>(QStringLiteral("live-captions"));
        ASSERT_NE(captions, nullptr);
        LiveCaptionsDisplay *display = captions->display();
        ASSERT_NE(display, nullptr);
        EXPECT_DOUBLE_EQ(display->panelOpacity(), row.panelOpacity);
        EXPECT_EQ(display->captionPointSize(), row.pointSize);
        EXPECT_EQ(display->layout(), row.shape);
        EXPECT_EQ(display->windowSize(), row.window);
        EXPECT_EQ(display->minimumSize(), row.minimum);
    }

    // The panel writes the layout; a change is announced.
    ScreenFixture fixture;
    auto *captions = fixture.makeViewModel<LiveCaptionsWindowViewModel>(QStringLiteral("live-captions"));
    int changes = 0;
    QObject::connect(captions->display(), &LiveCaptionsDisplay::changed, [&] { ++changes; });
    captions->display()->setLayout(LiveCaptionsDisplay::Layout::Compact);
    // Stored in lower case, the one spelling that is read back as this layout.
    EXPECT_EQ(fixture.defaults().value(LiveCaptionsWindowSettings::layout), QStringLiteral("compact"));
    // The signal has arrived by the time setLayout() returns; nothing waits for it here.
    EXPECT_EQ(changes, 1);
    captions->display()->setLayout(LiveCaptionsDisplay::Layout::Compact);
    EXPECT_EQ(changes, 1) << "the same layout again changes nothing";
    captions->display()->setLayout(LiveCaptionsDisplay::Layout::Default);
    EXPECT_EQ(fixture.defaults().value(LiveCaptionsWindowSettings::layout), QStringLiteral("default"));
}
