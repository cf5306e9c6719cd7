// Sending a transcript to Notion from the transcript page of the real
// program, against a loopback Notion workspace served by the test: Notion is
// connected (the token in the session's keyring, the chosen database with
// its property map in the program's library, as the settings pane leaves
// them), the reading seed's transcript is opened from search, and "Send to
// Notion" is picked from the toolbar's Export menu twice. With an id column
// the workspace then holds one page, updated in place by the second export;
// without one, each export makes a page and neither fails. Drawn in both
// schemes.
#include "Corvane/Screens/Integrations/NotionIntegrationSettingsViewModel.h"
#include "Integrations/Notion/NotionSettings.h"
#include "Models/NotionIntegrationConfig.h"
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

struct Workspace
{
    const char *name;
    std::vector<NotionStub::Property> properties;
    size_t pagesAfterTwoExports;
};

// The map the database picker stores for a database with these columns.
NotionPropertyMap pickerMap(const std::vector<NotionStub::Property> &properties)
{
    QMap<QString, NotionDatabase::PropertySchema> schema;
    for (const auto &property : properties)
        schema.insert(property.name, {property.id, property.name, property.type});
    return NotionIntegrationSettingsViewModel::propertyMap(schema);
}

void exportTwice(const Workspace &workspace, bool dark)
{
    const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    NotionStub notion(server);
    notion.addDatabase({NotionSteps::kMeetings, QStringLiteral("Meetings"), workspace.properties});

    // The token lives in the session's keyring, as the connect sheet leaves
    // it; the test takes it away again at the end.
    SessionKeyringEntry token(CredentialKey::notionToken);
    token.write(QString::fromLatin1(NotionStub::token));

    ScreenProgram program(NotionSteps::kTranscriptCategories);
    if (dark && !program.preferDarkScheme())
        GTEST_SKIP() << "the session already has a settings portal";
    QUuid transcriptID;
    program.seed([&](ModelContext &context) {
        transcriptID = addReadingTranscript(context).transcript->id();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        context.insert(NotionIntegrationConfig::make(QUuid::createUuid(), QStringLiteral("Acme"),
                                                     NotionSteps::kMeetings, QStringLiteral("Meetings"),
                                                     pickerMap(workspace.properties), now, now));
    });
    program.configure([&notion](UserDefaults &defaults) {
        defaults.setValue(NotionSettings::apiBaseURL, notion.baseURL().toString());
    });
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(openReadingTranscriptFromSearch(program));

    const QString shots = QStringLiteral("transcript-notion-%1-%2-").arg(QLatin1String(workspace.name), scheme);
    for (int round = 1; round <= 2; ++round)
        ASSERT_TRUE(NotionSteps::sendToNotionFromTheExportMenu(program, round, shots));
    EXPECT_EQ(program.log().count(QStringLiteral("Notion export failed")), 0) << program.log().toStdString();

    ASSERT_EQ(notion.pages().size(), workspace.pagesAfterTwoExports);
    for (const auto &[id, page] : notion.pages()) {
        EXPECT_EQ(page.databaseID, NotionSteps::kMeetings);
        // One heading and one paragraph for each of the 11 segments the
        // seed shows (its twelfth is ignored), only once: the second export
        // replaced the first one's blocks.
        EXPECT_EQ(page.children.size(), 22u) << id.toStdString();
        EXPECT_EQ(QString::fromStdString(page.properties["Name"]["title"][0]["plain_text"].get<std::string>()),
                  QStringLiteral("Studio interview"));
        if (workspace.pagesAfterTwoExports == 1) {
            EXPECT_EQ(NotionSteps::idColumnText(page), NotionSteps::idColumnTextFor(transcriptID));
        }
    }
}

const Workspace kWithIdColumn{"id-column", NotionSteps::kWithIdColumn, 1};
const Workspace kWithoutIdColumn{"no-id-column", NotionSteps::kTitleOnly, 2};

} // namespace

TEST(TranscriptNotionExportProgram, ASecondExportUpdatesThePageFoundByItsIdColumn)
{
    exportTwice(kWithIdColumn, false);
}

TEST(TranscriptNotionExportProgram, ASecondExportUpdatesThePageFoundByItsIdColumnInTheDark)
{
    exportTwice(kWithIdColumn, true);
}

TEST(TranscriptNotionExportProgram, WithoutAnIdColumnEachExportMakesAPage)
{
    exportTwice(kWithoutIdColumn, false);
}
