// Connecting Notion in the real program, against a loopback Notion workspace
// served by the test: Ctrl+, opens the settings at the integrations pane
// (Notion not connected), Connect opens the sheet, a mistyped token is
// refused with Notion's own message and the sheet stays open, the right one
// is validated and saved (Return), then the picker lists the workspace's
// databases, the arrow keys select one and Return chooses it, which the
// program's library then holds as the export target with its id column.
// Drawn in both schemes. The saved token is taken out of the session's
// keyring at the end.
#include "Corvane/App/AppSettings.h"
#include "Integrations/Notion/NotionSettings.h"
#include "Integrations/Notion/StoredNotionIntegrationConfigStore.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Credentials/FakeKeychainCredentialStore.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/UserDefaults.h"

#include "support/HttpTestServer.h"
#include "support/NotionStub.h"
#include "support/RunTask.h"
#include "support/SessionKeyringEntry.h"
#include "support/Screens/NotionProgramSteps.h"
#include "support/Screens/ScreenProgram.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

void connectAndChooseADatabase(bool dark)
{
    const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    NotionStub notion(server);
    NotionSteps::addMeetingsAndInterviews(notion);
    SessionKeyringEntry token(CredentialKey::notionToken);

    ScreenProgram program({NotionSteps::kSettingsCategory});
    if (dark && !program.preferDarkScheme())
        GTEST_SKIP() << "the session already has a settings portal";
    program.configure([&notion](UserDefaults &defaults) {
        defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("integrations"));
        defaults.setValue(NotionSettings::apiBaseURL, notion.baseURL().toString());
    });
    ASSERT_TRUE(program.start());
    const QString window = program.openSettings();
    ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
    program.screenshot(QStringLiteral("notion-program-disconnected-") + scheme, window);

    const QString shots = QStringLiteral("notion-program-");
    ASSERT_TRUE(NotionSteps::connectAfterAMistypedToken(program, window, shots, scheme));
    EXPECT_EQ(token.read(), QString::fromLatin1(NotionStub::token));
    ASSERT_TRUE(NotionSteps::chooseMeetings(program, window, shots, scheme));

    // The program's library holds the target; read once, after the write.
    const QString library = program.dataFolder() + QStringLiteral("/Corvane.sqlite");
    std::shared_ptr<NotionIntegrationConfig> stored;
    {
        ModelContainer reader(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                              ModelConfiguration::file(library));
        FakeKeychainCredentialStore unused;
        StoredNotionIntegrationConfigStore store(reader.mainContext(), unused);
        stored = runTask(store.current());
    }
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->workspaceName(), QStringLiteral("Acme"));
    EXPECT_EQ(stored->targetDatabaseID(), NotionSteps::kMeetings);
    EXPECT_EQ(stored->targetDatabaseName(), QStringLiteral("Meetings"));
    ASSERT_TRUE(stored->propertyMap());
    EXPECT_EQ(stored->propertyMap()->corvaneIdPropertyID, QStringLiteral("cid"));
}

} // namespace

TEST(NotionSettingsProgram, ConnectAndChooseADatabaseLight)
{
    connectAndChooseADatabase(false);
}

TEST(NotionSettingsProgram, ConnectAndChooseADatabaseDark)
{
    connectAndChooseADatabase(true);
}
