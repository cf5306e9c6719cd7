/*
 * Exercises X11Connection against the display named by DISPLAY, with TestWindow supplying windows
 * of known class, title and process. The fixture opens one connection per test, and since windows
 * and the window manager act in their own time, results are polled through waitUntil(). Signal
 * tests call watchChanges() before they cause a change, then read the new state back through the
 * connection. The last test replaces the environment to see which errors open() throws.
 */
#include "Platform/Workspace/WorkspaceError.h"
#include "Platform/Workspace/X11Connection.h"

#include "support/RunTask.h"
#include "support/TestWindow.h"

#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Asks for the client list anew on each call, so it can be polled; an absent window gives nullopt
// rather than an error.
std::optional<WorkspaceWindow> listed(X11Connection &x, std::uint32_t id)
{
    for (const WorkspaceWindow &window : x.clientWindows()) {
        if (window.id == id)
            return window;
    }
    return std::nullopt;
}

class X11ConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running, so no test uses the null
        // connection.
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "no test display";
        connection = X11Connection::open();
    }

    std::unique_ptr<X11Connection> connection;
};

} // namespace

TEST_F(X11ConnectionTest, ListsAWindowWithItsTitleProcessAndClass)
{
    TestWindow app(QStringLiteral("zoom"), QStringLiteral("Zoom"), QStringLiteral("Zoom Meeting \u00b7 caf\u00e9"));
    ASSERT_TRUE(app.isRunning());
    std::optional<WorkspaceWindow> window;
    // The assignment keeps the reading that ended the wait, so the checks below look at that same
    // snapshot.
    ASSERT_TRUE(waitUntil([&] { return (window = listed(*connection, app.windowId())).has_value(); }));
    EXPECT_EQ(window->title, QStringLiteral("Zoom Meeting \u00b7 caf\u00e9"));
    EXPECT_EQ(window->processId, app.processId());
    EXPECT_EQ(window->classInstance, QStringLiteral("zoom"));
    EXPECT_EQ(window->className, QStringLiteral("Zoom"));
    EXPECT_TRUE(window->onScreen);
    EXPECT_EQ(connection->window(app.windowId()), window);
}

TEST_F(X11ConnectionTest, ReportsTitleChangesAndClosedWindows)
{
    TestWindow app(QStringLiteral("slack"), QStringLiteral("Slack"), QStringLiteral("general - Slack"));
    ASSERT_TRUE(waitUntil([&] { return listed(*connection, app.windowId()).has_value(); }));
    connection->watchChanges();
    QSignalSpy retitled(connection.get(), &X11Connection::windowTitleChanged);
    QSignalSpy listChanged(connection.get(), &X11Connection::clientListChanged);

    app.setTitle(QStringLiteral("Huddle with Ana - Slack"));
    ASSERT_TRUE(waitUntil([&] {
        // Other windows on the display may change their titles too, so a signal counts only if it
        // carries this window's id.
        for (const QList<QVariant> &args : std::as_const(retitled)) {
            if (args.at(0).value<quint32>() == app.windowId())
                return true;
        }
        return false;
    }));
    EXPECT_EQ(connection->window(app.windowId())->title, QStringLiteral("Huddle with Ana - Slack"));

    // Saved before close() because the id is still needed to ask about the window once it is gone.
    const std::uint32_t id = app.windowId();
    app.close();
    // The signal could be about another window, so the list must also lack this id.
    ASSERT_TRUE(waitUntil([&] { return !listChanged.isEmpty() && !listed(*connection, id); }));
    EXPECT_EQ(connection->window(id), std::nullopt);
}

TEST_F(X11ConnectionTest, ReadsTheActiveWindow)
{
    TestWindow app(QStringLiteral("editor"), QStringLiteral("Editor"), QStringLiteral("notes.txt"));
    TestWindow other(QStringLiteral("terminal"), QStringLiteral("Terminal"), QStringLiteral("~"));
    ASSERT_TRUE(waitUntil([&] {
        return listed(*connection, app.windowId()).has_value() && listed(*connection, other.windowId()).has_value();
    }));
    // An exit code of 0 means xdotool sent the request, not that the focus has moved, hence the
    // wait for activeWindow() to agree. If xdotool cannot be started, execute() returns a negative
    // number and the helper gives false.
    const auto activate = [&](const TestWindow &window) {
        return QProcess::execute(QStringLiteral("xdotool"),
                                 {QStringLiteral("windowactivate"), QString::number(window.windowId())})
               == 0
               && waitUntil([&] {
                      const std::optional<WorkspaceWindow> active = connection->activeWindow();
                      return active && active->id == window.windowId();
                  });
    };
    // The window manager may focus a new window on its own; start from the
    // other one so that activating the editor is a change to report.
    ASSERT_TRUE(activate(other));
    connection->watchChanges();
    QSignalSpy activeChanged(connection.get(), &X11Connection::activeWindowChanged);
    ASSERT_TRUE(activate(app));
    EXPECT_EQ(connection->activeWindow()->processId, app.processId());
    // activeWindow() may show the editor before the signal is delivered, so the signal gets a wait
    // of its own.
    EXPECT_TRUE(waitUntil([&] { return !activeChanged.isEmpty(); }));
}

TEST(X11ConnectionOpen, UnavailableDisplaysSayWhy)
{
    struct Case
    {
        const char *display;
        const char *wayland;
        const char *reason;
    };
    // An empty DISPLAY counts as not set, and WAYLAND_DISPLAY then decides which reason is given,
    // so the first two rows differ only there. The third row gets as far as a connection attempt,
    // and its message has to name the display.
    const Case cases[] = {
        {"", "", "DISPLAY is not set"},
        {"", "wayland-0", "Wayland session"},
        {":4242", "", "Cannot connect to the X11 display :4242"},
    };
    // The environment belongs to the whole process and the fixture's tests need the real DISPLAY,
    // so both variables are put back after the loop.
    const QByteArray savedDisplay = qgetenv("DISPLAY");
    const QByteArray savedWayland = qgetenv("WAYLAND_DISPLAY");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reason);
        qputenv("DISPLAY", c.display);
        qputenv("WAYLAND_DISPLAY", c.wayland);
        try {
            X11Connection::open();
            ADD_FAILURE() << "opened";
        } catch (const WorkspaceError &error) {
            EXPECT_EQ(error.code(), WorkspaceErrorCode::displayUnavailable);
            EXPECT_TRUE(error.message().contains(QLatin1String(c.reason))) << error.what();
        }
    }
    qputenv("DISPLAY", savedDisplay);
    qputenv("WAYLAND_DISPLAY", savedWayland);
}
