// Notion from end to end in one run of the real program, against a loopback
// Notion workspace served by the test: Ctrl+, opens the settings at the
// integrations pane, Connect opens the sheet, a mistyped token is refused
// with Notion's own message, the right one is validated and saved in the
// session's keyring, and the picker's database with the id column is chosen;
// the settings window is closed, the reading seed's transcript is opened
// from search and "Send to Notion" is picked from the Export menu twice. The
// workspace then holds exactly one page, in that database, with the
// transcript's id in its id column: the second export found and updated the
// first one's page. Drawn in both schemes; the token leaves the keyring at
// the end.
#include "Corvane/App/AppSettings.h"
#include "Integrations/Notion/NotionSettings.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"

#include "support/HttpTestServer.h"
#include "support/NotionStub.h"
#include "support/SessionKeyringEntry.h"
#include "support/Screens/NotionProgramSteps.h"
#include "support/Screens/ReadingProgramSteps.h"
#include "support/Screens/ReadingSeed.h"
#include "support/Screens/ScreenProgram.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

void connectPickAndExportTwice(bool dark)
{
    const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    NotionStub notion(server);
    NotionSteps::addMeetingsAndInterviews(notion);
    SessionKeyringEntry token(CredentialKey::notionToken);

    ScreenProgram program(NotionSteps::kTranscriptCategories + QStringList{NotionSteps::kSettingsCategory});
    if (dark && !program.preferDarkScheme())
        GTEST_SKIP() << "the session already has a settings portal";
    QUuid transcriptID;
    program.seed([&](ModelContext &context) { transcriptID = addReadingTranscript(context).transcript->id(); });
    program.configure([&notion](UserDefaults &defaults) {
        defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("integrations"));
        defaults.setValue(NotionSettings::apiBaseURL, notion.baseURL().toString());
    });
    ASSERT_TRUE(program.start());

    const QString shots = QStringLiteral("notion-proof-");
    const QString window = program.openSettings();
    ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
    ASSERT_TRUE(NotionSteps::connectAfterAMistypedToken(program, window, shots, scheme));
    EXPECT_EQ(token.read(), QString::fromLatin1(NotionStub::token));
    ASSERT_TRUE(NotionSteps::chooseMeetings(program, window, shots, scheme));
    ASSERT_TRUE(program.closeWindow(window));
    EXPECT_TRUE(notion.pages().empty());

    ASSERT_TRUE(openReadingTranscriptFromSearch(program));
    for (int round = 1; round <= 2; ++round)
        ASSERT_TRUE(NotionSteps::sendToNotionFromTheExportMenu(program, round, shots + scheme + u'-'));
    EXPECT_EQ(program.log().count(QStringLiteral("Notion export failed")), 0) << program.log().toStdString();

    ASSERT_EQ(notion.pages().size(), 1u);
    const NotionStub::Page &page = notion.pages().begin()->second;
    EXPECT_EQ(page.databaseID, NotionSteps::kMeetings);
    EXPECT_EQ(NotionSteps::idColumnText(page), NotionSteps::idColumnTextFor(transcriptID));
    // One heading and one paragraph for each of the seed's 11 shown
    // segments, once: the second export replaced the first one's blocks.
    EXPECT_EQ(page.children.size(), 22u);
}

} // namespace

TEST(NotionProofProgram, ConnectPickTheIdDatabaseAndExportTwiceToOnePage)
{
    connectPickAndExportTwice(false);
}

TEST(NotionProofProgram, ConnectPickTheIdDatabaseAndExportTwiceToOnePageInTheDark)
{
    connectPickAndExportTwice(true);
}
