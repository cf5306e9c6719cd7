// The chat about a transcript over a real SQLite library, answered by a
// loopback OpenAI-compatible server chosen for the transcript: a reply
// streamed and stored, a double send refused, the system prompt, the
// failures of the server with their messages and reports, a reply cancelled
// midway, regenerate replacing the reply only when the new one completes, a
// provider that is not configured, the view model destroyed mid-reply, and
// the price of the next message: that of the provider that answers (the
// transcript's choice, else the default chat configuration, else the local
// model, which is free), with a costly message held for confirmation.
#include "Corvane/Screens/Insights/TranscriptChatViewModel.h"
#include "Integrations/LanguageModels/LanguageModelsSettings.h"
#include "Models/ChatMessage.h"
#include "Models/Speaker.h"
#include "Platform/ErrorTaxonomy.h"

#include "InsightsTestKit.h"
#include "support/ChatStreamDelta.h"
#include "support/ViewModelTesting.h"

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Sends questions through a TranscriptChatViewModel and checks the stored conversation, the error
// reports, the bodies the loopback server received and the price shown before sending. A test sets
// the server's route, the transcript's provider and the defaults, makes the view model, and waits
// for it to be idle before reading results. Setting a route again for the same path replaces its
// reply, which is how one test moves from success to failure and back. View models made in one
// test share the library, so questions stored through one are still there for the next.
HttpReply streamedReply(std::chrono::milliseconds pace = 2ms)
{
    return HttpReply::events({delta("The review "), delta("moves to **Friday**."), "data: [DONE]\n\n"}, pace);
}

// Gives each test its own library whose transcript already has a chat provider chosen, namely the
// loopback server. Tests about a missing or different provider overwrite that choice before they
// make the view model, or change it through the view model.
class ChatTest : public ::testing::Test
{
protected:
    void SetUp() override { library.transcript->setChatProviderConfigID(library.addConfig()->id()); }

    std::unique_ptr<TranscriptChatViewModel> make()
    {
        return std::make_unique<TranscriptChatViewModel>(library.context(), *library.defaults,
                                                         library.transcript->persistentModelID(), library.services());
    }

    // Waits for both flags, as work such as a refresh and a reply being sent are tracked apart. On
    // a timeout the ASSERT ends only this helper, and the test carries on with a view model that
    // is still at work.
    static void waitUntilIdle(TranscriptChatViewModel &viewModel)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !viewModel.isBusy() && !viewModel.isSendingChatMessage(); }, 15000));
    }

    // The raw texts in conversation order, questions and replies alike, with Markdown marks left
    // as they are.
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
    // A draft of nothing but white space is refused before anything is stored or sent, so the
    // count of one request further down still holds.
    EXPECT_FALSE(viewModel->send(QStringLiteral("  \n ")));

    EXPECT_TRUE(viewModel->send(QStringLiteral("  When is the review?\n")));
    // Both flags are up as soon as send returns, before the event loop runs. The second send
    // relies on this to be refused.
    EXPECT_TRUE(viewModel->isSendingChatMessage());
    EXPECT_TRUE(viewModel->isStreamingChat());
    EXPECT_FALSE(viewModel->send(QStringLiteral("Again?"))) << "one send at a time";
    waitUntilIdle(*viewModel);

    EXPECT_EQ(library.server.requestCount(), 1);
    // The question is stored trimmed of its outer spaces and line break, and the two streamed
    // pieces are joined into one message.
    EXPECT_EQ(contents(*viewModel),
              (QStringList{QStringLiteral("When is the review?"), QStringLiteral("The review moves to **Friday**.")}));
    RowListModel &messages = *viewModel->messages();
    ASSERT_EQ(messages.count(), 2);
    EXPECT_TRUE(messages.value(0, "isUser").toBool());
    // Only the row's styled text turns the Markdown into bold HTML; the stored content keeps its
    // asterisks.
    EXPECT_TRUE(messages.value(1, "styledText").toString().contains(QStringLiteral("<b>Friday</b>")));
    // The reply records which configuration answered it, so a later change of provider leaves that
    // known.
    EXPECT_EQ(viewModel->conversation().back()->providerConfigID(), library.transcript->chatProviderConfigID());
    const auto body = library.server.requests().at(0).json();
    EXPECT_NE(body.dump().find("--- Transcript ---"), std::string::npos) << "the segments go with the question";

    // The next question carries the conversation so far.
    viewModel->send(QStringLiteral("And the budget?"));
    waitUntilIdle(*viewModel);
    EXPECT_EQ(library.server.requests().at(1).json()["messages"].size(), 4u) << "system, two turns, the question";
}

// Covers the three forms of the prompt: the instruction alone for an empty transcript, the summary
// when there are no segments, and otherwise the segments. It needs no server, since systemPrompt
// works on the transcript alone.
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
    // This is a copy, sorted so that the indexes below mean first, second and third in time.
    // Sorting it doesn't reorder the transcript's own segments.
    auto segments = library.transcript->segments();
    std::sort(segments.begin(), segments.end(),
              [](const auto &a, const auto &b) { return a->startSeconds() < b->startSeconds(); });
    segments[0]->setSpeaker(ada);
    segments[1]->setSpeaker(unnamed);
    segments[2]->setText(QStringLiteral("Last"));
    // Moves the third segment before the others, so "Last" must open the prompt's transcript. A
    // prompt built in stored order, or in the order of this copy, would fail.
    segments[2]->setStartSeconds(-1);
    const QString prompt = TranscriptChatViewModel::systemPrompt(*library.transcript);
    // A segment with a named speaker gets the prefix "Ada: ", while one with an empty name or no
    // speaker gets its bare text, without a stray colon.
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
    // Of these failures only the rate limit is reported as retryable. The last case answers with
    // status 200, so it is the unreadable body that has to be noticed.
    const std::vector<Case> cases{
        {"unauthorised", HttpReply::json(QByteArray(R"({"error":{"message":"bad key"}})"), 401),
         ErrorKind::integrationAuthFailed, false},
        {"rate limited", HttpReply::json(QByteArray("{}"), 429), ErrorKind::integrationRateLimited, true},
        {"server error", HttpReply::text(500, "boom"), ErrorKind::integrationUnexpectedResponse, false},
        {"garbage", HttpReply::text(200, "not events at all"), ErrorKind::integrationUnexpectedResponse, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder belongs to the library and outlives each view model, so it is emptied for
        // the check of exactly one report per case.
        library.errors->reports.clear();
        library.server.route("POST", QStringLiteral("/v1/chat/completions"), c.reply);
        auto viewModel = make();
        // The questions of earlier cases stay in the transcript, so this count grows from 0 to 3
        // over the four cases and the check has to be relative.
        const int before = int(viewModel->conversation().size());
        viewModel->send(QStringLiteral("Hello?"));
        waitUntilIdle(*viewModel);
        EXPECT_FALSE(viewModel->chatErrorMessage().isEmpty());
        EXPECT_FALSE(viewModel->isProviderMissing());
        EXPECT_EQ(int(viewModel->conversation().size()), before + 1) << "the question stays; no reply is made up";
        // An ASSERT, because front() on an empty list would be undefined.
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
    // With the first piece that makes 51 pieces at 200 ms, about ten seconds of streaming, so the
    // cancel lands well before the end.
    for (int i = 0; i < 50; ++i)
        pieces.push_back(delta(" more"));
    library.server.route("POST", QStringLiteral("/v1/chat/completions"), HttpReply::events(pieces, 200ms));
    auto viewModel = make();
    viewModel->send(QStringLiteral("Tell me"));
    // Cancelling before any text has arrived would leave no partial reply to check.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !viewModel->inProgressContent().isEmpty(); }, 10000));
    viewModel->cancel();
    waitUntilIdle(*viewModel);
    const QString stored = contents(*viewModel).back();
    // How many " more" pieces got through depends on timing, so only the start and the mark at the
    // end are fixed.
    EXPECT_TRUE(stored.startsWith(QStringLiteral("Half an answer"))) << stored.toStdString();
    EXPECT_TRUE(stored.endsWith(QStringLiteral("\n\n[Cancelled]"))) << stored.toStdString();
    EXPECT_TRUE(viewModel->chatErrorMessage().isEmpty());
    // A cancel by the user is not a failure: it shows no message and reports nothing.
    EXPECT_TRUE(library.errors->reports.isEmpty());
}

TEST_F(ChatTest, RegenerateReplacesTheReplyOnlyOnSuccess)
{
    library.server.route("POST", QStringLiteral("/v1/chat/completions"), streamedReply());
    auto viewModel = make();
    viewModel->send(QStringLiteral("When?"));
    waitUntilIdle(*viewModel);
    ASSERT_TRUE(viewModel->canRegenerate());

    // From here the same path fails, while the reply stored a moment ago must survive.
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
    // The old reply is still stored while the new one is being asked for, yet it must not be sent,
    // or the model would see its own earlier answer as part of the conversation.
    const auto last = library.server.requests().back().json()["messages"];
    EXPECT_EQ(last.size(), 2u) << "system and the question, without the old reply";

    viewModel->clear();
    EXPECT_TRUE(viewModel->conversation().empty());
    EXPECT_EQ(viewModel->messages()->count(), 0);
}

TEST_F(ChatTest, WithoutAProviderItSaysSoAndStoresNothingCanned)
{
    // Undoes the choice made in SetUp. No default configuration is set either, so no provider is
    // left to answer.
    library.transcript->setChatProviderConfigID(std::nullopt);
    auto viewModel = make();
    viewModel->send(QStringLiteral("Anyone there?"));
    waitUntilIdle(*viewModel);
    EXPECT_TRUE(viewModel->isProviderMissing());
    EXPECT_EQ(viewModel->chatErrorMessage(), qtTrId("transcript.summary.unavailable.subtitle"));
    // The question is kept even though nobody can answer it, and no reply is put in its place.
    EXPECT_EQ(contents(*viewModel), QStringList{QStringLiteral("Anyone there?")});
    EXPECT_EQ(library.server.requestCount(), 0);
}

TEST_F(ChatTest, DestroyedWhileTheServerIsSilent)
{
    library.server.route("POST", QStringLiteral("/v1/chat/completions"), HttpReply::hang());
    // The question is stored when it is sent, not when the reply ends, so it outlives the view
    // model while no half-made reply appears beside it.
    destroyDuringWork<TranscriptChatViewModel>(
        make(), [](TranscriptChatViewModel &viewModel) { viewModel.send(QStringLiteral("Hello?")); },
        [&] { library.server.waitForRequests(1, 500ms); });
    EXPECT_EQ(library.transcript->chatMessages().size(), 1u) << "only the question";
}

TEST_F(ChatTest, TheCostLinePricesTheProviderThatAnswers)
{
    // Three segments of 36 characters and the draft "Why?": 112 characters, 28 input tokens.
    const auto mini = library.addConfig(ProviderKind::openAI, true, QStringLiteral("gpt-4o-mini"), QStringLiteral("Mini"));
    const auto full = library.addConfig(ProviderKind::openAI, true, QStringLiteral("gpt-4o"), QStringLiteral("Full"));
    const auto off = library.addConfig(ProviderKind::openAI, false, QStringLiteral("gpt-4o-mini"), QStringLiteral("Off"));
    // Read before the loop, which overwrites the transcript's choice in its first pass.
    const auto local = library.transcript->chatProviderConfigID();
    // An empty line means that no price is shown and no estimate exists; otherwise it holds the
    // digits after the dollar sign. A null defaultConfig stands for no default.
    struct Case
    {
        const char *name;
        std::optional<QUuid> chosen;
        std::shared_ptr<ProviderConfig> defaultConfig;
        QString draft;
        QString line;
    };
    // The line shows four decimals: gpt-4o's estimate of 0.00519 appears as 0.0052. The input is
    // so short that the 512 tokens allowed for the reply make up nearly the whole price.
    const std::vector<Case> cases = {
        {"the transcript's local server is free", local, nullptr, QStringLiteral("Why?"), QString()},
        {"the transcript's priced model", mini->id(), nullptr, QStringLiteral("Why?"), QStringLiteral("0.0003")},
        {"a blank draft is not priced", mini->id(), nullptr, QStringLiteral(" \n "), QString()},
        {"no choice: the default chat configuration answers", std::nullopt, full, QStringLiteral("Why?"),
         QStringLiteral("0.0052")},
        {"a disabled choice falls through to the default", off->id(), full, QStringLiteral("Why?"),
         QStringLiteral("0.0052")},
        {"a choice that is off and no default: the local model", off->id(), nullptr, QStringLiteral("Why?"), QString()},
        {"no choice and no default: the local model", std::nullopt, nullptr, QStringLiteral("Why?"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The choice and the default are both rewritten for each case, before the view model is
        // made, so nothing carries over from the case before.
        library.transcript->setChatProviderConfigID(c.chosen);
        library.context().save();
        library.defaults->setValue(LanguageModelsSettings::defaultChatProviderConfigID,
                                   c.defaultConfig ? uuidText(c.defaultConfig->id()) : QString());
        auto viewModel = make();
        viewModel->setDraft(c.draft);
        viewModel->refresh();
        waitUntilIdle(*viewModel);
        if (c.line.isEmpty()) {
            EXPECT_EQ(viewModel->costLine(), QString());
            EXPECT_FALSE(viewModel->sendEstimate());
        } else {
            EXPECT_EQ(viewModel->costLine(), QStringLiteral("\u2248 $") + c.line) << "the dollar sign leads";
            // The count comes from the transcript's segments and the draft, so it is 28 for either
            // model; the system instruction isn't included.
            EXPECT_EQ(viewModel->sendEstimate()->inputTokens, 28);
        }
    }
    EXPECT_EQ(library.server.requestCount(), 0) << "pricing sends nothing";
}

TEST_F(ChatTest, TheCostLineFollowsTheDraftAndTheChosenProvider)
{
    const auto mini = library.addConfig(ProviderKind::openAI, true, QStringLiteral("gpt-4o-mini"), QStringLiteral("Mini"));
    auto viewModel = make();
    viewModel->refresh();
    waitUntilIdle(*viewModel);
    viewModel->setDraft(QStringLiteral("Why?"));
    EXPECT_EQ(viewModel->costLine(), QString()) << "the local server is free";

    // Unlike the draft, a change of provider takes effect through work that has to be waited for.
    viewModel->chooseProvider(uuidText(mini->id()));
    waitUntilIdle(*viewModel);
    const QString first = viewModel->costLine();
    EXPECT_FALSE(first.isEmpty());
    viewModel->setDraft(QString(4000, u'x'));
    // The three segments give 108 characters, so the estimate is 4108 / 4 = 1027 tokens. Nothing
    // is awaited after setDraft, so the estimate has to follow the draft at once.
    EXPECT_EQ(viewModel->sendEstimate()->inputTokens, (108 + 4000) / 4);
    EXPECT_NE(viewModel->costLine(), first);
}

TEST_F(ChatTest, AMessageAboveTheThresholdIsConfirmedFirst)
{
    // An Azure deployment of gpt-4o, priced as that model and answered by the loopback server.
    const auto azure = library.addConfig(ProviderKind::azureOpenAI, true, QStringLiteral("gpt-4o"),
                                         QStringLiteral("Azure"), QStringLiteral("corvane-test"));
    library.transcript->setChatProviderConfigID(azure->id());
    library.context().save();
    // The deployment's name is part of the path, so a request built for the plain OpenAI route
    // would not reach this reply. The answer is one JSON body and not a stream of events.
    library.server.route(
        "POST", QStringLiteral("/v1/openai/deployments/corvane-test/chat/completions"),
        HttpReply::json(QByteArray(R"({"choices":[{"message":{"role":"assistant","content":"On Friday."}}]})")));
    // "When?" with the transcript: 28 input tokens and 512 reply tokens, 0.00519 dollars.
    library.defaults->setValue(LanguageModelsSettings::costSoftWarningThreshold, 0.001);
    auto viewModel = make();
    viewModel->refresh();
    waitUntilIdle(*viewModel);
    viewModel->setDraft(QStringLiteral("When?"));
    // The transcript's 108 characters and the 5 of the draft make 113, and 113 / 4 rounds down to
    // 28 tokens. The total is above the threshold of 0.001, so the next send must be held.
    ASSERT_EQ(viewModel->sendEstimate()->total, ExactDecimal::of("0.00519"));

    // False means that nothing was sent: the text is held, the warning goes up and the draft stays
    // in the field.
    EXPECT_FALSE(viewModel->sendDraft());
    EXPECT_TRUE(viewModel->isShowingCostWarning());
    EXPECT_EQ(viewModel->draft(), QStringLiteral("When?"));
    viewModel->cancelCostWarning();
    EXPECT_FALSE(viewModel->isShowingCostWarning());
    EXPECT_EQ(viewModel->draft(), QStringLiteral("When?")) << "Cancel keeps the draft";
    EXPECT_TRUE(viewModel->conversation().empty());

    // Proceed sends the text held when the warning was raised.
    EXPECT_FALSE(viewModel->sendDraft());
    // Changes the draft while the warning is up, to tell the held text from the current one.
    // Confirming sends "When?" and empties the field, so this edit is neither sent nor kept.
    viewModel->setDraft(QStringLiteral("Edited meanwhile"));
    EXPECT_TRUE(viewModel->confirmCost());
    EXPECT_FALSE(viewModel->isShowingCostWarning());
    EXPECT_EQ(viewModel->draft(), QString());
    waitUntilIdle(*viewModel);
    EXPECT_EQ(contents(*viewModel), (QStringList{QStringLiteral("When?"), QStringLiteral("On Friday.")}));
    EXPECT_EQ(library.server.requestCount(), 1);
    // Confirming used up the held text, so a second confirmation can't send the message twice.
    EXPECT_FALSE(viewModel->confirmCost()) << "nothing is held any more";

    // An estimate equal to the threshold is sent at once.
    library.defaults->setValue(LanguageModelsSettings::costSoftWarningThreshold, 0.00519);
    viewModel->setDraft(QStringLiteral("Where?"));
    // "Where?" is one character longer, but 114 / 4 still rounds down to 28 tokens. The equal
    // total also shows that the two stored turns aren't priced, as their 15 characters would raise
    // the count to 32.
    ASSERT_EQ(viewModel->sendEstimate()->total, ExactDecimal::of("0.00519"));
    // The warning is for estimates strictly above the threshold. The threshold is stored as a
    // double and the estimate is an ExactDecimal, so the comparison has to treat 0.00519 as equal
    // in both forms.
    EXPECT_TRUE(viewModel->sendDraft());
    EXPECT_FALSE(viewModel->isShowingCostWarning());
    waitUntilIdle(*viewModel);
    EXPECT_EQ(library.server.requestCount(), 2);
}
