// Clearing the chat while a reply streams: the stream ends and nothing of
// the chat stays, the reply included (it would stay alone, with Regenerate
// on it, its question gone).
#include "Corvane/Screens/Insights/TranscriptChatViewModel.h"
#include "Models/ChatMessage.h"

#include "InsightsTestKit.h"
#include "support/ChatStreamDelta.h"
#include "support/ViewModelTesting.h"

using namespace Corvane;
using namespace Corvane::Testing;

TEST(TranscriptChatClear, ClearingWhileAReplyStreamsStoresNothing)
{
    InsightsLibrary library;
    library.transcript->setChatProviderConfigID(library.addConfig()->id());
    // A slow reply: a piece every 200 ms, far longer than the test waits.
    std::vector<QByteArray> pieces{delta("Half an answer")};
    for (int i = 0; i < 50; ++i)
        pieces.push_back(delta(" more"));
    library.server.route("POST", QStringLiteral("/v1/chat/completions"), HttpReply::events(pieces, 200ms));
    TranscriptChatViewModel viewModel(library.context(), *library.defaults, library.transcript->persistentModelID(),
                                      library.services());
    ASSERT_TRUE(viewModel.send(QStringLiteral("Tell me")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !viewModel.inProgressContent().isEmpty(); }, 10000));

    viewModel.clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !viewModel.isBusy() && !viewModel.isSendingChatMessage(); }, 15000));
    EXPECT_TRUE(viewModel.conversation().empty());
    EXPECT_EQ(viewModel.messages()->count(), 0);
    EXPECT_FALSE(viewModel.canRegenerate());
    EXPECT_FALSE(viewModel.isStreamingChat());
    EXPECT_TRUE(library.context().fetch<ChatMessage>().empty()) << "nothing of the chat is stored";

    // The next question starts a chat of its own, and its reply is stored.
    library.server.route("POST", QStringLiteral("/v1/chat/completions"),
                         HttpReply::events({delta("Friday."), "data: [DONE]\n\n"}, 2ms));
    ASSERT_TRUE(viewModel.send(QStringLiteral("When?")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !viewModel.isBusy() && !viewModel.isSendingChatMessage(); }, 15000));
    ASSERT_EQ(viewModel.conversation().size(), 2u);
    EXPECT_EQ(viewModel.conversation().back()->content(), QStringLiteral("Friday."));
}
