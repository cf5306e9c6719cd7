// The Home page in the real program: it is the page the main window opens
// on; its record button opens the voice-memo page; every action has its tile,
// those still to come badged, a tap on one only reported, and Open Files
// opens the watched-folders settings. Screenshots in the light and the dark
// scheme.
#include "Corvane/App/AppSettings.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"

#include "support/PulseFixture.h"
#include "support/Screens/DarkSchemePortal.h"
#include "support/Screens/HomeProgramSteps.h"
#include "support/Screens/LibrarySeed.h"
#include "support/Screens/ProgramAnalytics.h"
#include "support/Screens/ScreenProgram.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// The record button: at the trailing end of the record bar, which sits at the
// top of the page (below the 52-point header, 22 from the trailing edge).
const QPoint kRecordButton(-22 - 10 - 40, 52 + 6 + 28);
// The Podcast and Open Files tiles (window coordinates, measured on the
// page's screenshot).
const QPoint kPodcastTile(1009, 174);
const QPoint kOpenFilesTile(503, 174);

// The whisper test model installed as the default, and one older transcript.
void seedHomeLibrary(ScreenProgram &program)
{
    EXPECT_TRUE(program.installTestSpeechModel());
    program.seed([](ModelContext &context) {
        auto older = addTranscript(context, QStringLiteral("Weekly planning"), {QStringLiteral("The roadmap.")});
        older->setCreatedAt(QDateTime::currentDateTimeUtc().addDays(-1));
        older->setLanguage(QStringLiteral("en"));
        older->recording()->setDurationSeconds(754);
    });
}

} // namespace

// The memo itself is recorded on the voice-memo page (VoiceMemoProgramTest.cpp).
TEST(HomeProgram, TheRecordButtonOpensTheVoiceMemoPage)
{
    // A microphone to allow: without one the button points at the settings.
    CORVANE_REQUIRE_PULSE(pulse);
    ASSERT_TRUE(pulse->addDefaultMicrophone(QStringLiteral("desk_mic")).has_value());
    ScreenProgram program({QStringLiteral("com.norrik.Corvane.Home")});
    seedHomeLibrary(program);
    ASSERT_TRUE(program.start());
    program.screenshot(QStringLiteral("home-program-light"));

    program.click(kRecordButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Opening the voice-memo page")));
    EXPECT_FALSE(program.log().contains(QStringLiteral("Voice memo state: recording")))
        << "Home itself records nothing";
}

TEST(HomeProgram, FollowsTheDarkScheme)
{
    DarkSchemePortal portal;
    if (!portal.registerOnSessionBus())
        GTEST_SKIP() << "the session already has a settings portal";
    ScreenProgram program({QStringLiteral("com.norrik.Corvane.Home")});
    seedHomeLibrary(program);
    ASSERT_TRUE(program.start());
    HomeProgramSteps::waitForTiles(program);
    program.screenshot(QStringLiteral("home-program-dark"));
}

TEST(HomeProgram, AComingSoonTileIsOnlyReportedAndOpenFilesOpensTheWatchedFolders)
{
    ProgramAnalytics analytics;
    ScreenProgram program({QStringLiteral("com.norrik.Corvane.Home"), QStringLiteral("com.norrik.Corvane.SettingsView")});
    seedHomeLibrary(program);
    ASSERT_TRUE(program.start());
    HomeProgramSteps::waitForTiles(program);
    if (::testing::Test::HasFatalFailure())
        return;
    program.screenshot(QStringLiteral("home-program-tiles-light"));

    program.click(kPodcastTile);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Home action: podcast"))) << program.log().toStdString();
    ASSERT_TRUE(analytics.waitFor(program, QStringLiteral(R"(home_action_tapped {"action":"podcast"})")));

    program.click(kOpenFilesTile);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Home action: openFiles")));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Showing the settings.watchedFolders pane")))
        << program.log().toStdString();
    const QString settings = program.waitForWindow(QStringLiteral("^Settings$"));
    ASSERT_FALSE(settings.isEmpty());
    program.screenshot(QStringLiteral("home-program-open-files-light"), settings);
    EXPECT_EQ(ProgramAnalytics::events(program).filter(QStringLiteral("home_action_tapped")),
              (QStringList{QStringLiteral(R"(home_action_tapped {"action":"podcast"})"),
                           QStringLiteral(R"(home_action_tapped {"action":"openFiles"})")}));
}
