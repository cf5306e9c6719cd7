// Ask Vault in the real program, answered by a loopback OpenAI-compatible
// server set up as the default chat provider: Ctrl+6 opens it, a typed
// question is sent with Return and its answer streams in with its citation,
// an answer copied from its menu is pasted and asked again, and Stop ends an
// answer the server never finishes at once.
#include "Integrations/LanguageModels/LanguageModelsSettings.h"
#include "Integrations/Search/EmbeddingService.h"
#include "Models/ProviderConfig.h"
#include "Platform/Embeddings/HashedNgramEmbeddingProvider.h"
#include "Platform/TextFormat.h"
#include "Platform/UserDefaults.h"

#include "support/ChatStreamDelta.h"
#include "support/HttpTestServer.h"
#include "support/RunTask.h"
#include "support/Screens/LibrarySeed.h"
#include "support/Screens/ScreenProgram.h"
#include "support/Screens/VaultSearchProgramPoints.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

TEST(VaultChatProgram, CtrlSixAsksTheVaultAndStopEndsAnAnswerAtOnce)
{
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    server.routeSequence(
        "POST", QStringLiteral("/v1/chat/completions"),
        {HttpReply::events({delta("The budget review moves "), delta("to Friday [1]."), "data: [DONE]\n\n"}, 50ms),
         HttpReply::events({delta("It was moved once."), "data: [DONE]\n\n"}, 50ms), HttpReply::hang()});
    const QUuid configId = QUuid::createUuid();
    ScreenProgram program(
        {QStringLiteral("com.norrik.Corvane.VaultChatViewModel"), QStringLiteral("com.norrik.Corvane.TranscriptReading")});
    program.seed([&](ModelContext &context) {
        addTranscript(context, QStringLiteral("Quarterly planning"),
                      {QStringLiteral("The budget review moves to Friday."),
                       QStringLiteral("We agreed on the roadmap for the next quarter.")});
        addTranscript(context, QStringLiteral("Interview with Maya"),
                      {QStringLiteral("She talked about her first years as a designer.")});
        const QDateTime now = QDateTime::currentDateTimeUtc();
        context.insert(ProviderConfig::make(configId, ProviderKind::lmStudio, QStringLiteral("Loopback"), QString(),
                                            QStringLiteral("test-model"), server.url(QStringLiteral("/v1")).toString(),
                                            std::nullopt, true, 0, std::nullopt, now, now, std::nullopt));
        context.save();
        EmbeddingService embeddings(std::make_shared<HashedNgramEmbeddingProvider>(), context);
        runTask(embeddings.indexSegments(embeddings.allSegments()));
    });
    program.configure([&](UserDefaults &defaults) {
        defaults.setValue(LanguageModelsSettings::defaultChatProviderConfigID, uuidText(configId));
    });
    ASSERT_TRUE(program.start());
    program.press(QStringLiteral("ctrl+6"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected askVault")));
    program.screenshot(QStringLiteral("askvault-program-empty-light"));

    // A click into the composer, then the question goes out with Return, and
    // the answer is stored with the citation the server's marker names.
    program.click(QPoint(-300, -26));
    program.type(QStringLiteral("When is the budget review?"));
    program.press(QStringLiteral("Return"));
    ASSERT_TRUE(server.waitForRequests(1, 20s));
    EXPECT_EQ(server.requests().at(0).json()["messages"].back()["content"], "When is the budget review?");
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Stored an answer of 38 characters with")));
    EXPECT_FALSE(program.log().contains(QStringLiteral("with 0 citations"))) << program.log().toStdString();
    program.screenshot(QStringLiteral("askvault-program-answer-light"));

    // The answer's menu (a right click on it) copies it as stored: pasted
    // into the composer and sent, it is what the server is asked next.
    program.click(QPoint(360, 128), Qt::RightButton);
    program.press(QStringLiteral("Down"));
    program.screenshot(QStringLiteral("askvault-program-copy-menu-light"));
    program.press(QStringLiteral("Return"));
    program.click(QPoint(-300, -26));
    program.press(QStringLiteral("ctrl+v"));
    program.press(QStringLiteral("Return"));
    ASSERT_TRUE(server.waitForRequests(2, 20s));
    EXPECT_EQ(server.requests().at(1).json()["messages"].back()["content"], "The budget review moves to Friday [1].");
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Stored an answer of 18 characters")));

    // An answer that never arrives: Stop (the composer row's trailing
    // button) ends it at once, and the composer takes the next question.
    program.type(QStringLiteral("And the roadmap?"));
    program.press(QStringLiteral("Return"));
    ASSERT_TRUE(server.waitForRequests(3, 20s));
    program.screenshot(QStringLiteral("askvault-program-streaming-light"));
    program.click(QPoint(-60, -26));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Cancelling the answer in progress")));
    EXPECT_TRUE(waitUntil([&] { return server.openConnectionCount() == 0; }, 10s)) << "the request was dropped";
    program.type(QStringLiteral("Third"));
    program.screenshot(QStringLiteral("askvault-program-stopped-light"));

    // The first answer's citation marker shows the cited segment, and its
    // button opens the transcript that said it.
    program.click(kFirstCitation);
    program.screenshot(QStringLiteral("askvault-program-citation-light"));
    program.click(kCitationOpen);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Built 1 blocks from 2 segments"))) << program.log().toStdString();
    program.screenshot(QStringLiteral("askvault-program-cited-transcript-light"));
}
