// The action items and decisions of a transcript over a real SQLite library,
// extracted by a loopback OpenAI-compatible server: stored whole and listed
// without demo entries, the two lists independent, ticks saved, the
// failures of the server, a provider that is not configured, a failed save
// rolled back, and the view model destroyed while a request runs.
#include "Corvane/Screens/Insights/TranscriptActionItemsViewModel.h"
#include "Platform/TextFormat.h"

#include "InsightsTestKit.h"
#include "support/StoreWriteBlock.h"
#include "support/ViewModelTesting.h"

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Runs a TranscriptActionItemsViewModel against the fixture's library and compares the rows it
// lists with what the transcript holds and, where it matters, with the requests the loopback
// server counted. A regenerate call returns while its request is still under way, so a test waits
// for the busy flags to fall before it looks at results. One route serves both lists, and the
// reply is picked from the text of the request. The library starts with no provider chosen, so a
// test that expects a request has to add a configuration and use it first.
const nlohmann::json itemsArtefact = nlohmann::json::parse(R"({"items":[
    {"text":"Send the budget","assigneeName":"Ana","dueDate":"2026-03-07"},
    {"text":" [Demo] canned item","assigneeName":null,"dueDate":null},
    {"text":"Book the room","assigneeName":null,"dueDate":null}]})");
const nlohmann::json decisionsArtefact = nlohmann::json::parse(
    R"({"items":[{"text":"Review moves to Friday","madeBy":"Team"}]})");

// Both lists are asked for at the same path and may arrive in either order, so the answer depends
// on the wording of the request, not on a counter. A request without the word "decision" gets the
// action items.
HttpReply artefactReply(const RecordedRequest &request)
{
    const std::string asked = artefactAskedFor(request);
    if (asked.find("decision") != std::string::npos)
        return openAIArtefact(decisionsArtefact);
    return openAIArtefact(itemsArtefact);
}

class ActionItemsTest : public ::testing::Test
{
protected:
    std::unique_ptr<TranscriptActionItemsViewModel> make()
    {
        return std::make_unique<TranscriptActionItemsViewModel>(
            library.context(), library.transcript->persistentModelID(), library.services());
    }

    // Spins the event loop for up to 15 seconds until the view model and both of its lists are at
    // rest. A failed ASSERT leaves only this helper, so the calling test still runs its remaining
    // checks.
    static void waitUntilIdle(TranscriptActionItemsViewModel &viewModel)
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !viewModel.isBusy() && !viewModel.isRegeneratingActionItems()
                    && !viewModel.isRegeneratingDecisions();
            },
            15000));
    }

    // Built afresh for each test and destroyed after the test body, so it outlives the view models
    // that borrow its context and services.
    InsightsLibrary library;
};

} // namespace

TEST_F(ActionItemsTest, BothListsAreExtractedStoredAndListed)
{
    library.useConfig(library.addConfig());
    library.server.route("POST", QStringLiteral("/v1/chat/completions"), artefactReply);
    auto viewModel = make();
    const auto items = checkListModel(*viewModel->actionItems());
    const auto decisions = checkListModel(*viewModel->decisions());

    viewModel->regenerateActionItems();
    EXPECT_TRUE(viewModel->isRegeneratingActionItems()) << "raised before anything is awaited";
    // A repeat while the first run is going must be dropped: with the decisions request the server
    // may count 2, not 3.
    viewModel->regenerateActionItems();
    viewModel->regenerateDecisions();
    EXPECT_TRUE(viewModel->isRegeneratingDecisions()) << "the other list is not held up";
    waitUntilIdle(*viewModel);
    EXPECT_EQ(library.server.requestCount(), 2) << "one request per list";

    // The " [Demo]" entry is filtered when listing, not when storing: 3 items are stored and 2
    // rows shown, and the space before the mark doesn't hide it.
    ASSERT_EQ(library.transcript->actionItems()->size(), 3) << "stored whole, demo entry included";
    RowListModel &listed = *viewModel->actionItems();
    ASSERT_EQ(listed.count(), 2);
    EXPECT_EQ(listed.value(0, "itemText").toString(), QStringLiteral("Send the budget"));
    EXPECT_TRUE(listed.value(0, "details").toString().startsWith(QStringLiteral("Ana · ")));
    EXPECT_TRUE(listed.value(1, "details").toString().isEmpty());
    ASSERT_EQ(viewModel->decisions()->count(), 1);
    EXPECT_EQ(viewModel->decisions()->value(0, "madeBy").toString(), QStringLiteral("Team"));

    const QString first = listed.value(0, "itemId").toString();
    viewModel->toggleActionItem(first);
    EXPECT_TRUE(listed.value(0, "done").toBool());
    viewModel->toggleActionItem(first);
    EXPECT_FALSE(listed.value(0, "done").toBool());
    // An id that matches no item is ignored without raising an error.
    viewModel->toggleActionItem(uuidText(QUuid::createUuid()));
    EXPECT_TRUE(viewModel->errorMessage().isEmpty());
}

TEST_F(ActionItemsTest, FailuresLeaveTheStoredListAndSayWhy)
{
    struct Case
    {
        const char *name;
        HttpReply reply;
    };
    // The hanging case passes only if the request gives up by itself within the 15 seconds of
    // waitUntilIdle.
    const std::vector<Case> cases{
        {"unauthorised", HttpReply::json(QByteArray(R"({"error":{"message":"bad key"}})"), 401)},
        {"rate limited", HttpReply::json(QByteArray("{}"), 429)},
        {"server error", HttpReply::text(500, "boom")},
        {"garbage", HttpReply::text(200, "{{{")},
        {"hang", HttpReply::hang()},
    };
    library.useConfig(library.addConfig());
    const ActionItem kept{QUuid::createUuid(), QStringLiteral("Kept item"), std::nullopt, std::nullopt, true};
    library.transcript->setActionItems(std::vector<ActionItem>{kept});
    library.context().save();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        library.server.route("POST", QStringLiteral("/v1/chat/completions"), c.reply);
        // A new view model for each case starts without the previous case's error message.
        auto viewModel = make();
        viewModel->regenerateActionItems();
        waitUntilIdle(*viewModel);
        EXPECT_FALSE(viewModel->actionItemsErrorMessage().isEmpty());
        EXPECT_TRUE(viewModel->decisionsErrorMessage().isEmpty());
        EXPECT_EQ(library.transcript->actionItems(), std::vector<ActionItem>{kept});
        EXPECT_EQ(viewModel->actionItems()->count(), 1);
    }
}

TEST_F(ActionItemsTest, WithoutAProviderItSaysSoAndSendsNothing)
{
    auto viewModel = make();
    viewModel->regenerateDecisions();
    waitUntilIdle(*viewModel);
    EXPECT_TRUE(viewModel->isProviderMissing());
    EXPECT_EQ(viewModel->decisionsErrorMessage(), qtTrId("transcript.summary.unavailable.subtitle"));
    // The decisions stay unset, which is not the same as an empty list.
    EXPECT_FALSE(library.transcript->decisions());
    EXPECT_EQ(library.server.requestCount(), 0);
}

TEST_F(ActionItemsTest, AFailedTickIsRolledBackAndSaysWhy)
{
    const ActionItem item{QUuid::createUuid(), QStringLiteral("Call Bo"), std::nullopt, std::nullopt, false};
    library.transcript->setActionItems(std::vector<ActionItem>{item});
    library.context().save();
    auto viewModel = make();
    {
        // The block lasts for this one toggle, so the save has to fail inside the call. The item
        // was saved beforehand, which gives the rollback an unticked state to return to.
        StoreWriteBlock block(library.dir.filePath(QStringLiteral("Corvane.sqlite")));
        viewModel->toggleActionItem(uuidText(item.id));
    }
    EXPECT_EQ(viewModel->errorMessage(), qtTrId("transcript.insights.error.saveFailed"));
    EXPECT_FALSE(library.transcript->actionItems()->front().done);
    EXPECT_FALSE(viewModel->actionItems()->value(0, "done").toBool());
}

TEST_F(ActionItemsTest, DestroyedWhileTheServerIsSilent)
{
    library.useConfig(library.addConfig());
    library.server.route("POST", QStringLiteral("/v1/chat/completions"), HttpReply::hang());
    // The wait for the request ends after 500 ms at the latest and its result isn't checked, so a
    // late request doesn't fail the test.
    destroyDuringWork<TranscriptActionItemsViewModel>(
        make(), [](TranscriptActionItemsViewModel &viewModel) { viewModel.regenerateActionItems(); },
        [&] { library.server.waitForRequests(1, 500ms); });
    EXPECT_FALSE(library.transcript->actionItems());
}
