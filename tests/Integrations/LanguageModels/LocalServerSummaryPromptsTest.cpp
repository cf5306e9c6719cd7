// The on-device summary provider (the model served on this machine) asks
// with the system's own instructions and transcript prompts: the summary
// instructions (with a chosen prompt's guidance after them), the action-item
// and decision instructions, and the transcript prompt of each, followed by
// the JSON form its replies are read in.
#include "Integrations/LanguageModels/LanguageModelsSettings.h"
#include "Integrations/LanguageModels/LocalServer/LocalModelServer.h"
#include "Integrations/LanguageModels/LocalServer/LocalServerSummaryProvider.h"
#include "Integrations/LanguageModels/Prompts/BuiltInPromptTemplates.h"
#include "Integrations/LanguageModels/Prompts/SummaryPrompts.h"
#include "OllamaStub.h"
#include "Platform/Http/HttpSession.h"
#include "ProviderTestSupport.h"
#include "support/TestUserDefaults.h"

#include <gtest/gtest.h>

namespace Corvane {
namespace {

using namespace Testing;

// The second segment has no speaker name, which brings out the fallback label in the transcript
// prompt. The expected prompts are computed from this same object, so both sides describe one
// transcript.
const SummaryInput promptInput{QUuid::createUuid(),
                         QStringLiteral("en"),
                         {SegmentInput{0, 2, QStringLiteral("We ship on Friday."), QStringLiteral("Ana")},
                          SegmentInput{2, 4, QStringLiteral("Ben sends the notes."), std::nullopt}},
                         {QStringLiteral("Ana")}};

// The settings are written in the constructor body, after the stub has its address and the server
// has been built. The stub offers the tagged form of the chosen model, so the provider finds it
// available.
struct LocalPromptServer
{
    LocalPromptServer()
    {
        defaults->setValue(LanguageModelsSettings::localServerBaseURL, stub.baseURL());
        defaults->setValue(LanguageModelsSettings::localServerModel, QStringLiteral("llama3.2"));
    }

    OllamaStub stub{{QStringLiteral("llama3.2:latest")}};
    TestUserDefaults defaults;
    std::shared_ptr<HttpSession> session = std::make_shared<HttpSession>(HttpSession::Configuration{2s, 10s});
    std::shared_ptr<LocalModelServer> server = std::make_shared<LocalModelServer>(*defaults, session);
    std::shared_ptr<LocalServerSummaryProvider> summaries = std::make_shared<LocalServerSummaryProvider>(server,
                                                                                                         session);

    // The system and user messages of the last request.
    std::pair<QString, QString> lastMessages() const
    {
        // Gives two empty strings when nothing has been posted yet. Otherwise it relies on the
        // request holding at least two messages with text content, the system one first; it does
        // not check this before indexing.
        const auto requests = stub.server.requests(QStringLiteral("/api/chat"));
        if (requests.isEmpty())
            return {};
        const auto messages = requests.last().json()["messages"];
        return {QString::fromStdString(messages[0]["content"].get<std::string>()),
                QString::fromStdString(messages[1]["content"].get<std::string>())};
    }
};

} // namespace

TEST(LocalServerSummaryPrompts, EachArtefactIsAskedWithItsOwnInstructionsAndTranscriptPrompt)
{
    LocalPromptServer local;
    // The stub recognises the artefact by a phrase from its instructions and answers in the
    // matching JSON form. A call that sent the wrong instructions would fall through to the
    // summary reply, which has no "items". The phrases are tested in order, so a body with both
    // would count as action items.
    local.stub.server.route("POST", QStringLiteral("/api/chat"), [](const RecordedRequest &request) {
        if (request.body.contains("Extract every action item"))
            return HttpReply::json(OllamaStub::messageReply(
                R"({"items":[{"text":"Send the notes","assigneeName":"Ben","dueDate":""}]})"));
        if (request.body.contains("Extract every decision"))
            return HttpReply::json(OllamaStub::messageReply(R"({"items":[{"text":"Ship on Friday","madeBy":""}]})"));
        return HttpReply::json(OllamaStub::messageReply(R"({"summary":"Shipping Friday.","highlights":["Friday"]})"));
    });

    // Uses the body of the first built-in template as guidance, so the list must hold at least one
    // entry.
    const QString guidance = BuiltInPromptTemplates::all().at(0).body;
    EXPECT_EQ(runTask(local.summaries->summarize(promptInput, guidance)).summary, QStringLiteral("Shipping Friday."));
    auto [system, user] = local.lastMessages();
    // Requiring the blank line after the instructions shows that they are passed on whole and that
    // further text is set apart from them. That further text is not checked here.
    EXPECT_TRUE(system.startsWith(SummaryPrompts::summaryInstructions(guidance) + QStringLiteral("\n\n")))
        << system.toStdString();
    EXPECT_TRUE(system.contains(QStringLiteral("Additional guidance:\n") + guidance));
    EXPECT_EQ(user, SummaryPrompts::summaryPrompt(promptInput));
    // A segment without a speaker is labelled "Speaker", and the transcript closes the prompt with
    // nothing after it.
    EXPECT_TRUE(user.endsWith(QStringLiteral("Transcript:\nAna: We ship on Friday.\nSpeaker: Ben sends the notes.")))
        << user.toStdString();

    // Without a prompt (or a blank one) the instructions stand alone.
    runTask(local.summaries->summarize(promptInput, QStringLiteral("  \n")));
    // Both names have to be read again after each call; otherwise the checks would still look at
    // the messages of the previous request.
    std::tie(system, user) = local.lastMessages();
    EXPECT_TRUE(system.startsWith(SummaryPrompts::summaryInstructions() + QStringLiteral("\n\n")));
    EXPECT_FALSE(system.contains(QStringLiteral("Additional guidance:")));

    const auto items = runTask(local.summaries->extractActionItems(promptInput));
    // Stops the test if the list is not exactly one long, because the next lines index its first
    // element.
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].assigneeName.value_or(QString()), QStringLiteral("Ben"));
    // The reply carries "dueDate":"", and this has to arrive as no value, not as a present but
    // empty one.
    EXPECT_FALSE(items[0].dueDate.has_value()) << "an empty date is none";
    std::tie(system, user) = local.lastMessages();
    // Only the beginning of the system message is fixed, which leaves room for the reply format
    // after it, while the user message has to equal the prompt exactly.
    EXPECT_TRUE(system.startsWith(SummaryPrompts::actionItemsInstructions()));
    EXPECT_EQ(user, SummaryPrompts::actionItemsPrompt(promptInput));

    // Same path as the action items, with the "madeBy" field left empty in the reply.
    const auto decisions = runTask(local.summaries->extractDecisions(promptInput));
    ASSERT_EQ(decisions.size(), 1);
    EXPECT_FALSE(decisions[0].madeBy.has_value()) << "an empty name is none";
    std::tie(system, user) = local.lastMessages();
    EXPECT_TRUE(system.startsWith(SummaryPrompts::decisionsInstructions()));
    EXPECT_EQ(user, SummaryPrompts::decisionsPrompt(promptInput));
}
} // namespace Corvane
