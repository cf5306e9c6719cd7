// A local model server added through the services pane in the real program,
// then lost: the Ollama chip opens the provider sheet, the loopback server's
// address and a model are typed, Connect lists the server's models and the
// sheet says it is connected; Done stores the provider. The transcript's
// Highlights tab then chooses that provider, the server stops, Regenerate
// fails to reach it and the recovery banner names its address and offers to
// copy "ollama serve" and to go back to the default provider. Drawn in the
// light scheme and, with the desktop preferring dark, in the dark one.
#include "Corvane/App/AppSettings.h"
#include "Platform/UserDefaults.h"

#include "support/HttpTestServer.h"
#include "support/RunTask.h"
#include "support/Screens/ReadingSeed.h"
#include "support/Screens/ReadingProgramSteps.h"
#include "support/Screens/ScreenProgram.h"
#include "support/Screens/TranscriptPagePoints.h"
#include "support/TestDisplay.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// Measured on the program's screenshots (1920×1080 display). In the
// settings window: the Ollama chip (ninth in the grid), and in the provider
// sheet the base URL field, the model field, Connect and Done.
const QPoint ollamaChip(315, 435);
const QPoint baseURLField(617, 257);
const QPoint modelField(577, 343);
const QPoint connectButton(324, 419);
const QPoint doneButton(804, 477);
// In the main window: the tab strip's Highlights chip, the provider menu
// in the Highlights tab's footer and its second item (the stored provider;
// the menu opens down to the window's bottom edge), and Regenerate.
const QPoint recoveryHighlightsChip = transcriptTab(TranscriptTabSegment::highlights, 5);
const QPoint providerMenuButton = inTabContent({306, -30});
const QPoint storedProviderItem(330, -19);
const QPoint regenerateButton = inTabContent({-360, -30});

void addThenLose(bool dark)
{
    std::optional<HttpTestServer> server(std::in_place);
    ASSERT_TRUE(server->listen());
    server->route("GET", QStringLiteral("/api/tags"),
                  HttpReply::json(QByteArray(R"({"models":[{"name":"llama3.2:latest","model":"llama3.2:latest"}]})")));
    const QString address = QStringLiteral("http://127.0.0.1:%1").arg(server->port());

    ScreenProgram program({QStringLiteral("com.norrik.Corvane.ProviderConfigSheetViewModel"),
                           QStringLiteral("com.norrik.Corvane.SearchViewModel"),
                           QStringLiteral("com.norrik.Corvane.TranscriptReading"),
                           QStringLiteral("com.norrik.Corvane.TranscriptSummary")});
    if (dark && !program.preferDarkScheme())
        GTEST_SKIP() << "the session already has a settings portal";
    program.seed([](ModelContext &context) { addReadingTranscript(context); });
    program.configure([](UserDefaults &defaults) {
        defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("services"));
    });
    program.markFirstFrames({QStringLiteral("highlightsTab"), QStringLiteral("providerItem")});
    ASSERT_TRUE(program.start());
    const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");

    // Add the provider.
    const QString settings = program.openSettings();
    ASSERT_FALSE(settings.isEmpty()) << program.log().toStdString();
    const QImage pane = program.screenshot(QStringLiteral("local-recovery-program-pane-") + scheme, settings);
    program.click(settings, ollamaChip);
    ASSERT_TRUE(waitUntil(
        [&] { return program.screenshot(QStringLiteral("local-recovery-program-sheet-") + scheme, settings) != pane; },
        10s));
    program.click(settings, baseURLField);
    program.press(QStringLiteral("ctrl+a"), settings);
    program.type(address, settings);
    program.click(settings, modelField);
    program.type(QStringLiteral("llama3.2:latest"), settings);
    program.click(settings, connectButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Connected ollama (1 models)")));
    ASSERT_TRUE(server->waitForRequests(1));
    EXPECT_EQ(server->requests().at(0).path, QStringLiteral("/api/tags"));
    const QImage connected = program.screenshot(QStringLiteral("local-recovery-program-connected-") + scheme,
                                                settings);
    program.click(settings, doneButton);
    ASSERT_TRUE(waitUntil(
        [&] {
            return program.screenshot(QStringLiteral("local-recovery-program-added-") + scheme, settings) != connected;
        },
        10s));

    // The transcript's Highlights tab asks that provider.
    ASSERT_TRUE(openReadingTranscriptFromSearch(program));
    program.click(recoveryHighlightsChip);
    // The tab's controls are clicked once a frame on the screen shows it
    // (the page is busy making it for a while on a loaded machine).
    ASSERT_TRUE(program.waitForShown(QStringLiteral("highlightsTab")));
    const QImage tab = program.screenshot(QStringLiteral("local-recovery-program-tab-") + scheme);
    program.click(providerMenuButton);
    // The menu makes its rows as it opens: one is clicked once a frame on
    // the screen shows them.
    ASSERT_TRUE(program.waitForShown(QStringLiteral("providerItem")));
    program.screenshot(QStringLiteral("local-recovery-program-menu-") + scheme);
    program.click(storedProviderItem);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Saved: chooseProvider"))) << program.log().toStdString();

    // The server stops; Regenerate cannot reach it.
    server.reset();
    program.click(regenerateButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("generateSummary failed"))) << program.log().toStdString();
    EXPECT_TRUE(program.log().contains(QStringLiteral("cannot reach provider")));
    EXPECT_TRUE(waitUntil(
        [&] {
            return program.screenshot(QStringLiteral("local-recovery-program-hint-") + scheme) != tab;
        },
        10s));
}

} // namespace

TEST(LocalProviderRecoveryProgram, AnAddedOllamaServerThatStopsOffersRecoveryLight)
{
    addThenLose(false);
}

TEST(LocalProviderRecoveryProgram, AnAddedOllamaServerThatStopsOffersRecoveryDark)
{
    addThenLose(true);
}
