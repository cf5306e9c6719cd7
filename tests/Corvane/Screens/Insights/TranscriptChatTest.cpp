// The chat about a transcript over a real SQLite library, answered by a
// loopback OpenAI-compatible server chosen for the transcript: a reply
// streamed and stored, a double send refused, the system prompt, the
// failures of the server with their messages and reports, a reply cancelled
// midway, regenerate replacing the reply only when the new one completes, a
// provider that is not configured, and the view model destroyed mid-reply.
#include "Corvane/Screens/Insights/TranscriptChatViewModel.h"
#include "Models/ChatMessage.h"
#include "Models/Speaker.h"
#include "Platform/ErrorTaxonomy.h"

#include "InsightsTestKit.h"
#include "support/ViewModelTesting.h"

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

QByteArray delta(const char *text)
{
    return QByteArray("data: {\"choices\":[{\"delta\":{\"content\":\"") + text + "\"}}]}\n\n";
}

HttpReply streamedReply(std::chrono::milliseconds pace = 2ms)
{
    return HttpReply::events({delta("The review "), delta("moves to **Friday**."), "data: [DONE]\n\n"}, pace);
}

class ChatTest : public ::testing::Test
{
protected:
    void SetUp() override { library.transcript->setChatProviderConfigID(library.addConfig()->id()); }

    std::unique_ptr<TranscriptChatViewModel> make()
    {
        return std::make_unique<TranscriptChatViewModel>(library.context(), library.transcript->persistentModelID(),
                                                         library.services());
    }

    static void waitUntilIdle(TranscriptChatViewModel &viewModel)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !viewModel.isBusy() && !viewModel.isSendingChatMessage(); }, 15000));
    }

    QStringList contents(TranscriptChatViewModel &viewModel)
    {
        QStringList out;
        for (const auto &message : viewModel.conversation())
            out << message->content();
        return out;
    }

    InsightsLibrary library;
};

} // namespace

TEST_F(ChatTest, AReplyStreamsAndIsStored)
{
    library.server.route("POST", QStringLiteral("/v1/chat/completions"), streamedReply());
    auto viewModel = make();
    const auto checker = checkListModel(*viewModel->messages());
    EXPECT_FALSE(viewModel->send(QStringLiteral("  \n ")));

    EXPECT_TRUE(viewModel->send(QStringLiteral("  When is the review?\n")));
    EXPECT_TRUE(viewModel->isSendingChatMessage());
    EXPECT_TRUE(viewModel->isStreamingChat());
    EXPECT_FALSE(viewModel->send(QStringLiteral("Again?"))) << "one send at a time";
    waitUntilIdle(*viewModel);

    EXPECT_EQ(library.server.requestCount(), 1);
    EXPECT_EQ(contents(*viewModel),
              (QStringList{QStringLiteral("When is the review?"), QStringLiteral("The review moves to **Friday**.")}));
    RowListModel &messages = *viewModel->messages();
    ASSERT_EQ(messages.count(), 2);
    EXPECT_TRUE(messages.value(0, "isUser").toBool());
    EXPECT_TRUE(messages.value(1, "styledText").toString().contains(QStringLiteral("<b>Friday</b>")));
    EXPECT_EQ(viewModel->conversation().back()->providerConfigID(), library.transcript->chatProviderConfigID());
    const auto body = library.server.requests().at(0).json();
    EXPECT_NE(body.dump().find("--- Transcript ---"), std::string::npos) << "the segments go with the question";

    // The next question carries the conversation so far.
    viewModel->send(QStringLiteral("And the budget?"));
    waitUntilIdle(*viewModel);
    EXPECT_EQ(library.server.requests().at(1).json()["messages"].size(), 4u) << "system, two turns, the question";
}

TEST(ChatPrompt, SegmentsInTimeOrderWithSpeakerNames)
{
    auto transcript = Transcript::make();
    EXPECT_EQ(TranscriptChatViewModel::systemPrompt(*transcript), TranscriptChatViewModel::instruction);
    transcript->setSummary(QStringLiteral("Short."));
    EXPECT_EQ(TranscriptChatViewModel::systemPrompt(*transcript),
              TranscriptChatViewModel::instruction
                  + QStringLiteral("\n\n--- Summary (no segments available) ---\nShort."));

    InsightsLibrary library;
    auto ada = Speaker::make(QUuid::createUuid(), QStringLiteral("Ada"), QStringLiteral("#6EA8FF"));
    auto unnamed = Speaker::make(QUuid::createUuid(), QString(), QStringLiteral("#6EA8FF"));
    library.context().insert(ada);
    library.context().insert(unnamed);
    auto segments = library.transcript->segments();
    std::sort(segments.begin(), segments.end(),
              [](const auto &a, const auto &b) { return a->startSeconds() < b->startSeconds(); });
    segments[0]->setSpeaker(ada);
    segments[1]->setSpeaker(unnamed);
    segments[2]->setText(QStringLiteral("Last"));
    segments[2]->setStartSeconds(-1);
    const QString prompt = TranscriptChatViewModel::systemPrompt(*library.transcript);
    EXPECT_TRUE(prompt.endsWith(QStringLiteral("--- Transcript ---\nLast\nAda: We move the budget review to Friday.\n"
                                               "We move the budget review to Friday.")))
        << prompt.toStdString();
}

TEST_F(ChatTest, FailuresAreShownReportedAndKeepThePartialReply)
{
    struct Case
    {
        const char *name;
        HttpReply reply;
        ErrorKind kind;
        bool retryable;
    };
    const std::vector<Case> cases{
        {"unauthorised", HttpReply::json(QByteArray(R"({"error":{"message":"bad key"}})"), 401),
         ErrorKind::integrationAuthFailed, false},
        {"rate limited", HttpReply::json(QByteArray("{}"), 429), ErrorKind::integrationRateLimited, true},
        {"server error", HttpReply::text(500, "boom"), ErrorKind::integrationUnexpectedResponse, false},
        {"garbage", HttpReply::text(200, "not events at all"), ErrorKind::integrationUnexpectedResponse, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        library.errors->reports.clear();
        library.server.route("POST", QStringLiteral("/v1/chat/completions"), c.reply);
        auto viewModel = make();
        const int before = int(viewModel->conversation().size());
        viewModel->send(QStringLiteral("Hello?"));
        waitUntilIdle(*viewModel);
        EXPECT_FALSE(viewModel->chatErrorMessage().isEmpty());
        EXPECT_FALSE(viewModel->isProviderMissing());
        EXPECT_EQ(int(viewModel->conversation().size()), before + 1) << "the question stays; no reply is made up";
        ASSERT_EQ(library.errors->reports.size(), 1);
        EXPECT_EQ(library.errors->reports.front().kind, c.kind);
        EXPECT_EQ(library.errors->reports.front().isRetryable, c.retryable);
        EXPECT_TRUE(library.errors->reports.front().isUserFacing);
    }
}

TEST_F(ChatTest, CancellingKeepsThePartialReplyMarked)
{
    // A slow reply: a piece every 200 ms, far longer than the test waits.
    std::vector<QByteArray> pieces{delta("Half an answer")};
    for (int i = 0; i < 50; ++i)
        pieces.push_back(delta(" more"));
    library.server.route("POST", QStringLiteral("/v1/chat/completions"), HttpReply::events(pieces, 200ms));
    auto viewModel = make();
    viewModel->send(QStringLiteral("Tell me"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !viewModel->inProgressContent().isEmpty(); }, 10000));
    viewModel->cancel();
    waitUntilIdle(*viewModel);
    const QString stored = contents(*viewModel).back();
    EXPECT_TRUE(stored.startsWith(QStringLiteral("Half an answer"))) << stored.toStdString();
    EXPECT_TRUE(stored.endsWith(QStringLiteral("\n\n[Cancelled]"))) << stored.toStdString();
    EXPECT_TRUE(viewModel->chatErrorMessage().isEmpty());
    EXPECT_TRUE(library.errors->reports.isEmpty());
}

TEST_F(ChatTest, RegenerateReplacesTheReplyOnlyOnSuccess)
{
    library.server.route("POST", QStringLiteral("/v1/chat/completions"), streamedReply());
    auto viewModel = make();
    viewModel->send(QStringLiteral("When?"));
    waitUntilIdle(*viewModel);
    ASSERT_TRUE(viewModel->canRegenerate());

    library.server.route("POST", QStringLiteral("/v1/chat/completions"), HttpReply::text(500, "boom"));
    viewModel->regenerate();
    waitUntilIdle(*viewModel);
    EXPECT_EQ(contents(*viewModel),
              (QStringList{QStringLiteral("When?"), QStringLiteral("The review moves to **Friday**.")}))
        << "a failed regeneration keeps the reply and asks nothing twice";

    library.server.route("POST", QStringLiteral("/v1/chat/completions"),
                         HttpReply::events({delta("Friday at ten."), "data: [DONE]\n\n"}));
    viewModel->regenerate();
    waitUntilIdle(*viewModel);
    EXPECT_EQ(contents(*viewModel), (QStringList{QStringLiteral("When?"), QStringLiteral("Friday at ten.")}));
    const auto last = library.server.requests().back().json()["messages"];
    EXPECT_EQ(last.size(), 2u) << "system and the question, without the old reply";

    viewModel->clear();
    EXPECT_TRUE(viewModel->conversation().empty());
    EXPECT_EQ(viewModel->messages()->count(), 0);
}

TEST_F(ChatTest, WithoutAProviderItSaysSoAndStoresNothingCanned)
{
    library.transcript->setChatProviderConfigID(std::nullopt);
    auto viewModel = make();
    viewModel->send(QStringLiteral("Anyone there?"));
    waitUntilIdle(*viewModel);
    EXPECT_TRUE(viewModel->isProviderMissing());
    EXPECT_EQ(viewModel->chatErrorMessage(), qtTrId("transcript.summary.unavailable.subtitle"));
    EXPECT_EQ(contents(*viewModel), QStringList{QStringLiteral("Anyone there?")});
    EXPECT_EQ(library.server.requestCount(), 0);
}

TEST_F(ChatTest, DestroyedWhileTheServerIsSilent)
{
    library.server.route("POST", QStringLiteral("/v1/chat/completions"), HttpReply::hang());
    destroyDuringWork<TranscriptChatViewModel>(
        make(), [](TranscriptChatViewModel &viewModel) { viewModel.send(QStringLiteral("Hello?")); },
        [&] { library.server.waitForRequests(1, 500ms); });
    EXPECT_EQ(library.transcript->chatMessages().size(), 1u) << "only the question";
}
