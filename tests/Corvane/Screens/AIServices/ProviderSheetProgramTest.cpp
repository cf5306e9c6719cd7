// The provider sheet in the real program, dark: the Ollama tile opens the
// sheet, the address of a loopback server that lists two models and one of
// them are typed in, and after Connect the model picker shows the typed
// model (the second in the server's list); a click opens the picker's list.
#include "Corvane/App/AppSettings.h"
#include "Platform/UserDefaults.h"

#include "support/HttpTestServer.h"
#include "support/RunTask.h"
#include "support/Screens/ScreenProgram.h"
#include "support/TestDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// Window coordinates in the 900×600 settings window, measured from the
// program's screenshots.
const QPoint kOllamaTile{315, 432};
const QPoint kBaseURLField{611, 257};
const QPoint kModelField{571, 343};
const QPoint kConnectButton{325, 419};
// The left part of the model row, where the picker's text is drawn (the
// chevron is further right). The window manager reports the frame's
// position, whose title bar sits above the content: the band reaches that
// much further down.
const int kTitleBar = 24;
const QRect kModelText{kModelField.x() - 150, kModelField.y() - 8, 200, 16 + kTitleBar};

// How far the lightest pixel of `rect` (window coordinates) stands from the
// darkest one on the screen's picture: text drawn there makes it large.
int contrastIn(const QImage &screen, const QRect &rect, QPoint windowOrigin)
{
    int lightest = 0;
    int darkest = 255;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const int l = screen.pixelColor(windowOrigin + QPoint(x, y)).lightness();
            lightest = std::max(lightest, l);
            darkest = std::min(darkest, l);
        }
    return lightest - darkest;
}

} // namespace

TEST(ProviderSheetProgram, AfterConnectThePickerShowsTheTypedModelInTheDark)
{
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    server.route("GET", QStringLiteral("/api/tags"),
                 HttpReply::json(QByteArray(R"({"models":[{"name":"qwen2.5:0.5b"},{"name":"llama3.2:1b"}]})")));

    ScreenProgram program;
    if (!program.preferDarkScheme())
        GTEST_SKIP() << "the session already has a settings portal";
    program.configure([](UserDefaults &defaults) {
        defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("services"));
    });
    ASSERT_TRUE(program.start());
    const QString window = program.openSettings();
    ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
    const QImage pane = program.screenshot(QStringLiteral("provider-sheet-program-pane-dark"), window);

    program.click(window, kOllamaTile);
    ASSERT_TRUE(waitUntil(
        [&] { return program.screenshot(QStringLiteral("provider-sheet-program-sheet-dark"), window) != pane; }, 10s));

    program.click(window, kBaseURLField);
    program.press(QStringLiteral("ctrl+a"), window);
    program.type(server.url(QStringLiteral("/")).toString().chopped(1), window);
    program.click(window, kModelField);
    program.type(QStringLiteral("llama3.2:1b"), window);
    program.screenshot(QStringLiteral("provider-sheet-program-typed-dark"), window);
    program.click(window, kConnectButton);

    ASSERT_TRUE(server.waitForRequests(1, 20s)) << program.log().toStdString();
    EXPECT_EQ(server.requests().first().path, "/api/tags");
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Connected ollama (2 models)"))) << program.log().toStdString();
    const QImage connected = program.screenshot(QStringLiteral("provider-sheet-program-connected-dark"), window);
    // The picker replaced the typed field and shows the chosen model: light
    // text on the dark field, not an empty field.
    EXPECT_GE(contrastIn(connected, kModelText, TestDisplay::geometry(window).topLeft()), 100);

    program.click(window, kModelField);
    program.screenshot(QStringLiteral("provider-sheet-program-list-dark"), window);
}
