#include "Integrations/LanguageModels/Contracts/ChatProvider.h"
#include "Integrations/LanguageModels/Contracts/ChatProviderResolver.h"
#include "ScriptedProviders.h"

#include "support/RunTask.h"

#include <gtest/gtest.h>

namespace Corvane {
namespace {

using namespace Testing;
using namespace ChatEvent;

struct CollectCase
{
    const char *name;
    std::vector<ChatStreamEvent> events;
    QString expected;
};

class ChatCollectTest : public ::testing::TestWithParam<CollectCase>
{
};

TEST_P(ChatCollectTest, CollectsTheReply)
{
    ScriptedChatProvider provider(GetParam().events);
    EXPECT_EQ(runTask(provider.chat({}, std::nullopt, QStringLiteral("hi"))), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, ChatCollectTest,
    ::testing::Values(CollectCase{"deltasThenCompleted",
                                  {Started{}, Delta{QStringLiteral("Hel")}, Delta{QStringLiteral("lo")},
                                   Completed{QStringLiteral("Hello")}},
                                  QStringLiteral("Hello")},
                      CollectCase{"completedWins",
                                  {Started{}, Delta{QStringLiteral("draft")}, Completed{QStringLiteral("final")}},
                                  QStringLiteral("final")},
                      CollectCase{
                          "endsWithoutCompleted", {Started{}, Delta{QStringLiteral("Hi")}}, QStringLiteral("Hi")},
                      CollectCase{"noEventsAtAll", {}, QString()}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ChatContractTest, FailedEventThrowsItsErrorAndDropsTheText)
{
    ScriptedChatProvider provider(
        {Started{}, Delta{QStringLiteral("a")}, Delta{QStringLiteral("b")}, Failed{ChatError::rateLimited()}});
    try {
        runTask(provider.chat({}, std::nullopt, QStringLiteral("hi")));
        FAIL() << "expected a ChatError";
    } catch (const ChatError &error) {
        EXPECT_EQ(error, ChatError::rateLimited());
    }
}

TEST(ChatContractTest, CancellingTheCollectorDropsTheStream)
{
    // The stream never finishes: only cancellation ends the wait.
    ScriptedChatProvider provider({Started{}}, /*finishes=*/false);
    CancellationSource source;
    QTimer::singleShot(20, [&] { source.cancel(); });
    EXPECT_THROW(runTask(provider.chat({}, std::nullopt, QStringLiteral("hi"), source.token())), CancelledError);
    EXPECT_FALSE(provider.lastStream().hasReaders());
}

TEST(ChatContractTest, TurnCodingIsStrictAboutRoles)
{
    const ChatTurn turn{ChatRole::assistant, QStringLiteral("Hi")};
    EXPECT_EQ(encodeJson(turn), QByteArrayLiteral(R"({"role":"assistant","content":"Hi"})"));
    EXPECT_EQ(decodeJson<ChatTurn>(QByteArrayLiteral(R"({"content":"x","role":"user","extra":1})")),
              (ChatTurn{ChatRole::user, QStringLiteral("x")}));
    EXPECT_THROW(decodeJson<ChatTurn>(QByteArrayLiteral(R"({"role":"system","content":"x"})")), DecodingError);
    EXPECT_THROW(decodeJson<ChatTurn>(QByteArrayLiteral(R"({"role":"user"})")), DecodingError);
}

TEST(ChatContractTest, ErrorsCompareByCaseAndPayload)
{
    EXPECT_EQ(ChatError::contextWindowExceeded(10, 5), ChatError::contextWindowExceeded(10, 5));
    EXPECT_NE(ChatError::contextWindowExceeded(10, 5), ChatError::contextWindowExceeded(10, 6));
    EXPECT_NE(ChatError::contextWindowExceeded(10, 5), ChatError::contextWindowExceeded(11, 5));
    EXPECT_NE(ChatError::streamCancelled(), ChatError::rateLimited());
    EXPECT_NE(ChatError::auth(QStringLiteral("x")), ChatError::network(QStringLiteral("x")));
}

TEST(ChatContractTest, FixedResolverHandsOutItsProviderEveryTime)
{
    auto provider = std::make_shared<ScriptedChatProvider>(std::vector<ChatStreamEvent>{});
    FixedChatProviderResolver resolver(provider);
    EXPECT_EQ(runTask(resolver.resolveProvider(std::nullopt)), provider);
    EXPECT_EQ(runTask(resolver.resolveProvider(QUuid::createUuid())), provider);
}

} // namespace
} // namespace Corvane
