// Whether a compositing manager runs, as a window that owns the screen's
// "_NET_WM_CM_S<n>" selection announces it (the test display's openbox is no
// compositor; the test takes the selection the way a compositor would).

#include "Platform/Input/X11Compositor.h"
#include "Platform/Input/X11Display.h"

#include <xcb/xcb.h>

#include <QByteArray>

#include <gtest/gtest.h>

using namespace Corvane;

TEST(X11Compositor, RunsWhileTheScreensCompositingSelectionHasAnOwner)
{
    if (!X11Display::isDisplayAvailable())
        GTEST_SKIP() << "no X11 display";
    ASSERT_FALSE(X11Compositor::isRunning()) << "the test display already has a compositing manager";

    X11Display compositor;
    const uint32_t selection = compositor.atom(
        ("_NET_WM_CM_S" + QByteArray::number(compositor.screenNumber())).constData());
    const uint32_t owner = compositor.createHelperWindow(0);
    xcb_set_selection_owner(compositor.raw(), owner, selection, XCB_CURRENT_TIME);
    compositor.sync();
    EXPECT_TRUE(X11Compositor::isRunning());

    // A compositor that exits loses the selection with its window.
    xcb_destroy_window(compositor.raw(), owner);
    compositor.sync();
    EXPECT_FALSE(X11Compositor::isRunning());
}
