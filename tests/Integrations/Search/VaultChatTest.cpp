// Vault chat over a real store: the service's events and what the model is
// sent, the view model's stored conversation, and the whole path against a
// loopback OpenAI-compatible server behind the cloud chat provider.

#include "Integrations/LanguageModels/Config/CloudProviderConfig.h"
#include "Integrations/LanguageModels/Contracts/ChatProviderResolver.h"
#include "Integrations/LanguageModels/Providers/CloudLLMChatProvider.h"
#include "Integrations/LanguageModels/ProviderTestSupport.h"
#include "Integrations/Search/CitationToken.h"
#include "Integrations/Search/EmbeddingService.h"
#include "Integrations/Search/SearchIndexer.h"
#include "Integrations/Search/VaultChatService.h"
#include "Corvane/Screens/AskVault/VaultChatViewModel.h"
#include "Platform/Embeddings/EmbeddingError.h"
#include "Platform/Embeddings/HashedNgramEmbeddingProvider.h"
#include "Platform/Http/HttpSession.h"
#include "Platform/Store/SqliteDatabase.h"
#include "SearchTestSupport.h"
#include "support/LogCapture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace Corvane {
namespace {

using namespace Testing;
using namespace std::chrono_literals;

class ThrowingEmbeddingProvider final : public EmbeddingProvider
{
public:
    int dimensionCount() const override { return 4; }
    QString modelVersion() const override { return QStringLiteral("throwing-v1"); }
    QCoro::Task<bool> isAvailable() override { co_return false; }
    QCoro::Task<std::vector<float>> embed(QString) override
    {
        throw EmbeddingError::unavailable(QStringLiteral("no model here"));
        // Not reached, but the co_return makes this function a coroutine. The exception is
        // therefore raised where the task is awaited, as with a real provider, and not by the call
        // itself.
        co_return std::vector<float>{};
    }
};

class VaultChatTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The snippets are found through embeddings alone, so the segments are indexed here once
        // and no SearchIndexer is made.
        container = openSearchStore(dir.filePath(QStringLiteral("Corvane.sqlite")));
        library = SeededLibrary::seed(container->mainContext());
        embeddings = std::make_unique<EmbeddingService>(std::make_shared<HashedNgramEmbeddingProvider>(),
                                                        container->mainContext());
        runTask(embeddings->indexSegments(embeddings->allSegments()));
    }

    std::vector<VaultChatStreamEvent> ask(const std::shared_ptr<ChatProvider> &provider, const QString &question,
                                          QList<ChatTurn> history = {})
    {
        // The service lives only for this call. That is enough because collect gathers the whole
        // stream into a vector before it is destroyed.
        VaultChatService service(*embeddings, std::make_shared<FixedChatProviderResolver>(provider));
        return collect(service.stream(question, std::move(history)));
    }

    TempDir dir;
    std::unique_ptr<ModelContainer> container;
    SeededLibrary library;
    std::unique_ptr<EmbeddingService> embeddings;
};

TEST_F(VaultChatTest, RelaysTheAnswerWithNumberedCitationsAndSendsSnippetsAsContext)
{
    // The script goes on after its Completed event, to show that the service passes on what comes
    // later and does not stop at the completed text.
    auto provider = std::make_shared<RecordingChatProvider>(std::vector<ChatStreamEvent>{
        ChatEvent::Started{}, ChatEvent::Delta{QStringLiteral("March [1]")},
        ChatEvent::Completed{QStringLiteral("March [1]")}, ChatEvent::Delta{QStringLiteral(" late")}});
    const QList<ChatTurn> history{{ChatRole::user, QStringLiteral("Earlier?")},
                                  {ChatRole::assistant, QStringLiteral("Yes.")}};
    const auto events = ask(provider, QStringLiteral("When is the budget review?"), history);

    // Four scripted events become five: the citations are put in before the first text. There is
    // one Started, although the script has one too; the service sends its own, as the tests whose
    // script has none also show.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_TRUE(std::holds_alternative<VaultChatEvent::Started>(events[0]));
    const auto &citations = std::get<VaultChatEvent::Citations>(events[1]).refs;
    ASSERT_EQ(citations.size(), 6u); // every indexed segment, however weak: no threshold
    // Citation numbers start at 1, in step with the markers the model writes: the entry at index 0
    // is the one "[1]" refers to.
    for (size_t i = 0; i < citations.size(); ++i)
        EXPECT_EQ(citations[i].number, qint64(i + 1));
    EXPECT_EQ(citations[0].snippet, QStringLiteral("The budget review moves to March."));
    EXPECT_EQ(events[2], VaultChatStreamEvent(VaultChatEvent::Delta{QStringLiteral("March [1]")}));
    // The completed answer carries the citations again, so a reader can store text and sources
    // from this one event.
    EXPECT_EQ(events[3], VaultChatStreamEvent(VaultChatEvent::Completed{QStringLiteral("March [1]"), citations}));
    EXPECT_EQ(events[4], VaultChatStreamEvent(VaultChatEvent::Delta{QStringLiteral(" late")}));

    ASSERT_EQ(provider->requests.size(), 1u);
    const auto &request = provider->requests.front();
    EXPECT_EQ(request.userMessage, QStringLiteral("When is the budget review?"));
    EXPECT_EQ(request.systemPrompt, VaultChatService::systemPrompt());
    // The snippets must not leak into the system prompt, which is the same text for every
    // question. They travel in the history instead.
    EXPECT_FALSE(request.systemPrompt->contains(QStringLiteral("budget")));
    // The two earlier turns come first and unchanged, and the snippets are added as a third turn,
    // right before the question.
    ASSERT_EQ(request.history.size(), 3);
    EXPECT_EQ(request.history[0], history[0]);
    EXPECT_EQ(request.history[1], history[1]);
    const QString context = request.history[2].content;
    // A snippet line has the citation number, the transcript title in brackets and then the text,
    // so the number the model cites is the one in the citations event.
    EXPECT_TRUE(
        context.startsWith(QStringLiteral("--- Snippets ---\n[1] (Weekly sync) The budget review moves to March.")));
    EXPECT_TRUE(context.endsWith(QStringLiteral("--- End of snippets ---")));
}

TEST_F(VaultChatTest, AnEmptyIndexStillAsksWithTheNoSnippetsNote)
{
    // Takes out the rows SetUp indexed; the segments themselves stay in the store.
    container->database().execute(QStringLiteral(R"(DELETE FROM "SegmentEmbedding")"));
    auto provider = std::make_shared<RecordingChatProvider>(
        std::vector<ChatStreamEvent>{ChatEvent::Failed{ChatError::rateLimited()}});
    const auto events = ask(provider, QStringLiteral("Anything?"));
    ASSERT_EQ(events.size(), 3u);
    // The citations event is sent even when it is empty, so the order of events is the same with
    // and without snippets.
    EXPECT_EQ(events[1], VaultChatStreamEvent(VaultChatEvent::Citations{}));
    EXPECT_EQ(events[2], VaultChatStreamEvent(VaultChatEvent::Failed{ChatError::rateLimited()}));
    // The question had no history, so the note is the one turn sent. The model is told that
    // nothing was found and does not simply get no context.
    EXPECT_TRUE(provider->requests.front().history.back().content.startsWith(QStringLiteral("(No snippets")));
}

TEST_F(VaultChatTest, ARetrievalFailureEndsWithProviderFailedAndNoCitations)
{
    // A second service over the same store whose provider cannot embed the question, so the
    // failure comes while snippets are looked for, before the chat provider has a part.
    EmbeddingService throwing(std::make_shared<ThrowingEmbeddingProvider>(), container->mainContext());
    auto provider = std::make_shared<RecordingChatProvider>(std::vector<ChatStreamEvent>{});
    VaultChatService service(throwing, std::make_shared<FixedChatProviderResolver>(provider));
    const auto events = collect(service.stream(QStringLiteral("q"), {}));
    ASSERT_EQ(events.size(), 2u);
    const auto &failed = std::get<VaultChatEvent::Failed>(events[1]);
    ASSERT_TRUE(failed.error.is<ChatError::ProviderFailed>());
    EXPECT_TRUE(failed.error.message().contains(QStringLiteral("no model here")));
    // The chat model is not asked at all when the snippets could not be looked up. The two events
    // are the start and the failure.
    EXPECT_TRUE(provider->requests.empty());
}

TEST(VaultChatHistory, KeepsTheNewestTurnsWithinBothLimits)
{
    QList<ChatTurn> history;
    for (int i = 0; i < 30; ++i)
        history.append(ChatTurn{i % 2 ? ChatRole::assistant : ChatRole::user, QStringLiteral("turn %1").arg(i)});
    // The limit of 20 turns decides here, as the turns are far too short to reach 6000 tokens. Of
    // turns 0 to 29 the newest 20 stay, 10 to 29, in their old order.
    const auto byCount = VaultChatService::cappedHistory(history, VaultChatLimits{8, 20, 6000});
    ASSERT_EQ(byCount.size(), 20);
    EXPECT_EQ(byCount.front().content, QStringLiteral("turn 10"));
    EXPECT_EQ(byCount.back().content, QStringLiteral("turn 29"));

    QList<ChatTurn> long_{{ChatRole::user, QString(4000, QLatin1Char('a'))},
                          {ChatRole::assistant, QString(4000, QLatin1Char('b'))},
                          {ChatRole::user, QStringLiteral("short")}};
    // Now the token limit decides. At about four characters a token, the long turns are about 1000
    // tokens each. Counted from the newest, "short" and the b turn fit into 1500, and the a turn
    // would bring the sum to about 2000, so it is left out.
    const auto byTokens = VaultChatService::cappedHistory(long_, VaultChatLimits{8, 20, 1500});
    ASSERT_EQ(byTokens.size(), 2);
    EXPECT_TRUE(byTokens.front().content.startsWith(QLatin1Char('b')));
    // A single turn over the limit is dropped whole and not shortened, so the history can end up
    // empty.
    EXPECT_TRUE(VaultChatService::cappedHistory({{ChatRole::user, QString(100000, QLatin1Char('x'))}}, {}).isEmpty());
}

// ---------------------------------------------------------------------------
// The view model

class VaultChatViewModelTest : public VaultChatTest
{
protected:
    std::unique_ptr<VaultChatViewModel> makeViewModel(std::shared_ptr<ChatProvider> provider)
    {
        // The view model is built on the service, so the fixture keeps it. A second call replaces
        // it, so an earlier view model must be gone by then, as it is in the loop over the failure
        // cases.
        service = std::make_unique<VaultChatService>(*embeddings,
                                                     std::make_shared<FixedChatProviderResolver>(provider));
        return std::make_unique<VaultChatViewModel>(*service, container->mainContext());
    }

    static void waitUntilIdle(VaultChatViewModel &viewModel)
    {
        // The spy is set up before the state is read, so no change can slip in between. If the
        // view model is already idle there is nothing to wait for. A failed ASSERT leaves this
        // helper only; the calling test goes on.
        QSignalSpy spy(&viewModel, &VaultChatViewModel::isSendingChanged);
        if (viewModel.isSending()) {
            ASSERT_TRUE(spy.wait(5000));
        }
        ASSERT_FALSE(viewModel.isSending());
    }

    // Declared in the derived fixture, so it is destroyed before the embedding service of the base
    // that it was built on.
    std::unique_ptr<VaultChatService> service;
};

TEST_F(VaultChatViewModelTest, StoresTheQuestionAndTheCompletedAnswerWithCitations)
{
    // The streamed text differs from the completed one on purpose: the stored answer must be the
    // completed text, not the pieces put together.
    auto provider = std::make_shared<RecordingChatProvider>(std::vector<ChatStreamEvent>{
        ChatEvent::Delta{QStringLiteral("partial")}, ChatEvent::Completed{QStringLiteral("It moves to March [1].")}});
    auto viewModel = makeViewModel(provider);
    // The question is stored without the blanks and the line break around it.
    viewModel->ask(QStringLiteral("  When is the budget review?\n"));
    waitUntilIdle(*viewModel);

    const auto messages = viewModel->storedMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0]->role(), ChatRole::user);
    EXPECT_EQ(messages[0]->content(), QStringLiteral("When is the budget review?"));
    // A question has no citations at all, which is not the same as an empty list.
    EXPECT_FALSE(messages[0]->citations().has_value());
    EXPECT_EQ(messages[1]->role(), ChatRole::assistant);
    EXPECT_EQ(messages[1]->content(), QStringLiteral("It moves to March [1]."));
    ASSERT_TRUE(messages[1]->citations().has_value());
    const auto tokens = CitationToken::tokenize(messages[1]->content(), *messages[1]->citations());
    // The answer splits into the text before the marker, the marker "[1]" and the full stop after
    // it. The marker resolves to the first stored citation.
    ASSERT_EQ(tokens.size(), 3u);
    ASSERT_TRUE(tokens[1].isMarker());
    EXPECT_EQ(std::get<Citation>(tokens[1].value).snippet, QStringLiteral("The budget review moves to March."));
    // Once the answer is stored, the text in progress is emptied, so the same answer does not
    // stand there twice.
    EXPECT_TRUE(viewModel->inProgressContent().isEmpty());
    EXPECT_FALSE(viewModel->isStreaming());
    EXPECT_TRUE(viewModel->errorMessage().isEmpty());

    // The next question carries the stored conversation as history.
    viewModel->ask(QStringLiteral("And the beta?"));
    waitUntilIdle(*viewModel);
    ASSERT_EQ(provider->requests.size(), 2u);
    EXPECT_EQ(provider->requests[1].history.size(), 3); // question, answer, snippets
    // What was stored is what is sent back: the completed text, without the streamed "partial".
    EXPECT_EQ(provider->requests[1].history[1].content, QStringLiteral("It moves to March [1]."));
}

TEST_F(VaultChatViewModelTest, BlankQuestionsChangeNothing)
{
    auto provider = std::make_shared<RecordingChatProvider>(std::vector<ChatStreamEvent>{});
    auto viewModel = makeViewModel(provider);
    viewModel->ask(QStringLiteral(" \n\t "));
    // Checked straight after the call, with no wait: a blank question must not even begin to send.
    EXPECT_FALSE(viewModel->isSending());
    EXPECT_TRUE(viewModel->storedMessages().empty());
}

TEST_F(VaultChatViewModelTest, FailuresKeepThePartialAnswerAndSetTheErrorKey)
{
    struct Case
    {
        std::vector<ChatStreamEvent> events;
        QString errorKey;
        int storedAnswers;
    };
    // A network failure is shown under the general provider key, and the text that had arrived is
    // kept. A failure before any text stores no answer. A stream that just ends, without Completed
    // or Failed, counts as an answer and sets no error.
    const std::vector<Case> cases = {
        {{ChatEvent::Delta{QStringLiteral("Half")}, ChatEvent::Failed{ChatError::network(QStringLiteral("x"))}},
         QStringLiteral("vaultChat.error.providerFailed"),
         1},
        {{ChatEvent::Failed{ChatError::contextWindowExceeded(9000, 4096)}},
         QStringLiteral("vaultChat.error.contextWindowExceeded"),
         0},
        {{ChatEvent::Delta{QStringLiteral("Ends early")}}, QString(), 1},
    };
    for (const auto &c : cases) {
        auto &context = container->mainContext();
        // The cases share one store, so the messages of the case before are deleted and saved away
        // first; otherwise the counts would add up.
        for (const auto &message : context.fetch(FetchDescriptor<VaultChatMessage>{}))
            context.deleteModel(message);
        context.save();
        auto viewModel = makeViewModel(std::make_shared<RecordingChatProvider>(c.events));
        viewModel->ask(QStringLiteral("Question?"));
        waitUntilIdle(*viewModel);
        EXPECT_EQ(viewModel->errorMessage(), c.errorKey);
        const auto messages = viewModel->storedMessages();
        // The question is stored in every case, so the first case has 1 + 1 = 2 messages and the
        // second 1 + 0.
        ASSERT_EQ(messages.size(), size_t(1 + c.storedAnswers));
        if (c.storedAnswers) {
            // An answer that broke off keeps its citations too, so markers in the partial text can
            // still be resolved.
            EXPECT_TRUE(messages.back()->citations().has_value());
        }
    }
}

TEST_F(VaultChatViewModelTest, CancelEndsAtOnceEvenWhenTheProviderHangs)
{
    // With false the stream stays open after the two pieces, so the answer can end only through
    // cancel.
    auto provider = std::make_shared<RecordingChatProvider>(
        std::vector<ChatStreamEvent>{ChatEvent::Delta{QStringLiteral("First ")},
                                     ChatEvent::Delta{QStringLiteral("two")}},
        false);
    auto viewModel = makeViewModel(provider);
    QSignalSpy content(viewModel.get(), &VaultChatViewModel::inProgressContentChanged);
    viewModel->ask(QStringLiteral("Question?"));
    // The text may grow over several signals, so this waits until both pieces are joined.
    // Cancelling earlier could store just "First ".
    while (viewModel->inProgressContent() != QStringLiteral("First two"))
        ASSERT_TRUE(content.wait(5000));
    EXPECT_TRUE(viewModel->isSending());
    EXPECT_TRUE(viewModel->isStreaming());
    viewModel->ask(QStringLiteral("A second question while answering")); // dropped
    // The pieces received so far become the stored answer, and no error is set: stopping is the
    // user's choice. There are two messages afterwards, so the second question left no trace.
    viewModel->cancel();
    waitUntilIdle(*viewModel);
    const auto messages = viewModel->storedMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1]->content(), QStringLiteral("First two"));
    EXPECT_TRUE(viewModel->errorMessage().isEmpty());
    // The view model is idle before the provider need have noticed, so the event loop gets a
    // moment to let the reader go.
    runTask(pause(50));
    EXPECT_EQ(provider->readersGone, 1); // the provider was told to stop
}

TEST_F(VaultChatViewModelTest, ClearHistoryDeletesEveryMessage)
{
    auto viewModel = makeViewModel(std::make_shared<RecordingChatProvider>(
        std::vector<ChatStreamEvent>{ChatEvent::Completed{QStringLiteral("Done")}}));
    viewModel->ask(QStringLiteral("One?"));
    waitUntilIdle(*viewModel);
    // Question and answer are both there first, so the empty list below comes from the clearing.
    ASSERT_EQ(viewModel->storedMessages().size(), 2u);
    viewModel->clearHistory();
    EXPECT_TRUE(viewModel->storedMessages().empty());
}

// ---------------------------------------------------------------------------
// End to end: a loopback OpenAI-compatible server behind the cloud provider

class VaultChatEndToEndTest : public VaultChatViewModelTest
{
protected:
    void SetUp() override
    {
        // The base fixture prepares the store first. The server must be listening before cloud()
        // points a configuration at it.
        VaultChatViewModelTest::SetUp();
        ASSERT_TRUE(server.listen());
    }

    std::shared_ptr<ChatProvider> cloud(std::chrono::milliseconds idle = 600s)
    {
        // The default idle time of 600 seconds is far beyond the 5 seconds a test waits, so an
        // answer that hangs is ended by cancel and not by the session giving up.
        return std::make_shared<CloudLLMChatProvider>(
            onStub(CloudProviderConfig::openAI(QStringLiteral("OpenAI"), QStringLiteral("gpt-4o"),
                                               QStringLiteral("sk-test")),
                   server),
            std::make_shared<HttpSession>(HttpSession::Configuration{30s, idle}));
    }

    HttpTestServer server;
};

TEST_F(VaultChatEndToEndTest, TheAnswerIsStoredWithCitationsThatResolve)
{
    // The answer arrives as server-sent events in two pieces, ended by the [DONE] line. The lines
    // here end in CRLF and those of the capping test in LF, so the provider has to read both.
    server.route("POST", QStringLiteral("/v1/chat/completions"),
                 HttpReply::events({"data: {\"choices\":[{\"delta\":{\"content\":\"The review moves \"}}]}\r\n\r\n",
                                    "data: {\"choices\":[{\"delta\":{\"content\":\"to March [1].\"}}]}\r\n\r\n",
                                    "data: [DONE]\r\n\r\n"},
                                   2ms));
    auto viewModel = makeViewModel(cloud());
    viewModel->ask(QStringLiteral("When is the budget review?"));
    waitUntilIdle(*viewModel);

    const auto messages = viewModel->storedMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1]->content(), QStringLiteral("The review moves to March [1]."));
    ASSERT_TRUE(messages[1]->citations().has_value());
    const auto tokens = CitationToken::tokenize(messages[1]->content(), *messages[1]->citations());
    ASSERT_EQ(tokens.size(), 3u);
    // The middle token is the marker. That it resolves to the budget transcript shows that the
    // number the model wrote and the stored citations belong together.
    const auto &cited = std::get<Citation>(tokens[1].value);
    EXPECT_EQ(cited.transcriptID, library.budget->id());
    EXPECT_EQ(cited.transcriptTitle, QStringLiteral("Weekly sync"));

    ASSERT_EQ(server.requests().size(), 1);
    const auto body = server.requests().at(0).json();
    // With no earlier conversation the request is the system prompt, the snippets and the
    // question. The snippets at index 1 also show that the question just stored is not sent a
    // second time as history.
    EXPECT_EQ(body["messages"][0]["role"], "system");
    EXPECT_EQ(QString::fromStdString(body["messages"][0]["content"].get<std::string>()),
              VaultChatService::systemPrompt());
    EXPECT_TRUE(QString::fromStdString(body["messages"][1]["content"].get<std::string>())
                    .startsWith(QStringLiteral("--- Snippets ---")));
    EXPECT_EQ(body["messages"].back()["content"], "When is the budget review?");
}

TEST_F(VaultChatEndToEndTest, CancelEndsAHangingAnswerAndClosesTheConnection)
{
    server.route("POST", QStringLiteral("/v1/chat/completions"), HttpReply::hang());
    auto viewModel = makeViewModel(cloud());
    viewModel->ask(QStringLiteral("Will this ever answer?"));
    // Cancel must come after the request has reached the server. Earlier, there might be no
    // connection yet, and the count of 0 at the end would prove nothing.
    ASSERT_TRUE(server.waitForRequests(1));
    viewModel->cancel();
    waitUntilIdle(*viewModel);
    EXPECT_EQ(viewModel->storedMessages().size(), 1u); // no text arrived: only the question
    // The server learns of the closing a little later than the view model is idle, so this looks
    // up to 50 times, 20 ms apart, about one second in all.
    for (int i = 0; i < 50 && server.openConnectionCount() > 0; ++i)
        runTask(pause(20));
    EXPECT_EQ(server.openConnectionCount(), 0);
}

TEST_F(VaultChatEndToEndTest, ALongConversationIsCappedBeforeItIsSent)
{
    server.route("POST", QStringLiteral("/v1/chat/completions"),
                 HttpReply::events({"data: {\"choices\":[{\"delta\":{\"content\":\"ok\"}}]}\n\n", "data: [DONE]\n\n"}));
    // Sixty stored messages of about 500 tokens each.
    auto &context = container->mainContext();
    // The messages lie an hour back and one second apart, so their order by time is clear and the
    // new question comes after them.
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-3600);
    // Even numbers are questions and odd ones answers, so the newest, message 59, is an answer.
    for (int i = 0; i < 60; ++i)
        context.insert(VaultChatMessage::make(QUuid::createUuid(), i % 2 ? ChatRole::assistant : ChatRole::user,
                                              QStringLiteral("message %1 ").arg(i) + QString(2000, QLatin1Char('x')),
                                              start.addSecs(i), std::nullopt));
    context.save();
    auto viewModel = makeViewModel(cloud());
    viewModel->ask(QStringLiteral("Summarise everything"));
    waitUntilIdle(*viewModel);

    ASSERT_EQ(server.requests().size(), 1);
    // The count is taken from what reached the server, so it covers the whole path from the stored
    // messages to the request body.
    const auto messages = server.requests().at(0).json()["messages"];
    // system + capped history + snippets + question
    const int historyTurns = int(messages.size()) - 3;
    // Some history must be left, or the upper limit below would also hold for a request that
    // dropped the conversation entirely.
    EXPECT_GT(historyTurns, 0);
    EXPECT_LE(historyTurns, 12); // 6000 tokens / ~500 per message
    // The snippets and the question are the last two messages, so the third from the end is the
    // newest history turn. With 11 turns kept, for example, there are 14 messages and it is at
    // index 11. Message 59 there shows that the oldest turns were the ones dropped.
    EXPECT_TRUE(QString::fromStdString(messages[messages.size() - 3]["content"].get<std::string>())
                    .startsWith(QStringLiteral("message 59")));
    EXPECT_EQ(viewModel->storedMessages().back()->content(), QStringLiteral("ok"));
}

} // namespace
} // namespace Corvane
