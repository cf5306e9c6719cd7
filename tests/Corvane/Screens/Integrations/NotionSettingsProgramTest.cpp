// Connecting Notion in the real program, against a loopback Notion workspace
// served by the test: Ctrl+, opens the settings at the integrations pane
// (Notion not connected), Connect opens the sheet, a mistyped token is
// refused with Notion's own message and the sheet stays open, the right one
// is validated and saved (Return), then the picker lists the workspace's
// databases, the arrow keys select one and Return chooses it, which the
// program's library then holds as the export target with its id column.
// Drawn in both schemes.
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
#include "support/Screens/ScreenProgram.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Window coordinates in the settings window, measured from the program's
// screenshots.
const QPoint kConnectButton{331, 337};
const QPoint kValidateButton{534, 409};
// Lower: the refusal's row above the buttons makes the sheet taller.
const QPoint kValidateAfterRefusal{534, 435};
const QPoint kTokenFieldAfterRefusal{449, 332};
const QPoint kChooseDatabaseButton{338, 393};

void connectAndChooseADatabase(bool dark)
{
    const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    NotionStub notion(server);
    notion.addDatabase({QStringLiteral("db-meetings"),
                        QStringLiteral("Meetings"),
                        {{QStringLiteral("title"), QStringLiteral("Name"), QStringLiteral("title")},
                         {QStringLiteral("cid"), QStringLiteral("Corvane ID"), QStringLiteral("rich_text")}}});
    notion.addDatabase({QStringLiteral("db-interviews"),
                        QStringLiteral("Interviews"),
                        {{QStringLiteral("title"), QStringLiteral("Name"), QStringLiteral("title")}}});

    ScreenProgram program({QStringLiteral("com.norrik.Corvane.NotionIntegrationSettings")});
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
    if (kConnectButton.isNull())
        GTEST_SKIP() << "the click positions are not measured from the program's screenshots yet";

    // A mistyped token: refused with what Notion said; the sheet stays.
    program.click(window, kConnectButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Sheet shown: connect"))) << program.log().toStdString();
    program.type(QStringLiteral("secret_mistyped"), window);
    program.screenshot(QStringLiteral("notion-program-connect-") + scheme, window);
    if (kValidateButton.isNull())
        GTEST_SKIP() << "the sheet's click positions are not measured from the program's screenshots yet";
    program.click(window, kValidateButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Token validation finished: refused")))
        << program.log().toStdString();
    program.screenshot(QStringLiteral("notion-program-refused-") + scheme, window);
    if (kValidateAfterRefusal.isNull())
        GTEST_SKIP() << "the refused sheet's positions are not measured from the program's screenshots yet";

    // The right token: validated, then Return saves it and closes the sheet.
    // The click on Validate took the keyboard from the field.
    program.click(window, kTokenFieldAfterRefusal);
    program.press(QStringLiteral("ctrl+a"), window);
    program.type(QString::fromLatin1(NotionStub::token), window);
    program.click(window, kValidateAfterRefusal);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Token validation finished: accepted")))
        << program.log().toStdString();
    program.screenshot(QStringLiteral("notion-program-validated-") + scheme, window);
    program.press(QStringLiteral("Return"), window);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Notion token saved"))) << program.log().toStdString();
    program.screenshot(QStringLiteral("notion-program-saved-") + scheme, window);

    // The picker lists Interviews, then Meetings: Down selects Interviews,
    // which has no id column (the sheet says what re-exports will do); a
    // second Down selects Meetings and Return chooses it.
    if (kChooseDatabaseButton.isNull())
        GTEST_SKIP() << "the pane's connected positions are not measured from the program's screenshots yet";
    program.click(window, kChooseDatabaseButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Database search finished: 2 listed")))
        << program.log().toStdString();
    program.press(QStringLiteral("Down"), window);
    program.screenshot(QStringLiteral("notion-program-picker-") + scheme, window);
    program.press(QStringLiteral("Down"), window);
    program.press(QStringLiteral("Return"), window);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Notion database chosen"))) << program.log().toStdString();
    program.screenshot(QStringLiteral("notion-program-connected-") + scheme, window);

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
    EXPECT_EQ(stored->targetDatabaseID(), QStringLiteral("db-meetings"));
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
