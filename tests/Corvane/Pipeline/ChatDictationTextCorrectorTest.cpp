// The grammar fix asks the chat provider a fresh, one-message question with
// the instructions as its system prompt, and a provider failure is not
// mistaken for a corrected text.
#include "Corvane/Pipeline/ChatDictationTextCorrector.h"
#include "Integrations/LanguageModels/Contracts/ChatProvider.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Keeps the arguments of each call in three parallel lists, so entry n of each belongs to call n.
// The stream is filled and finished before it is returned, so a reader never waits for a later
// event.
class ScriptedChat final : public ChatProvider
{
public:
    std::optional<ChatError> failure;
    QList<QList<ChatTurn>> histories;
    QList<std::optional<QString>> systemPrompts;
    QStringList messages;

    QString displayName() const override { return QStringLiteral("Scripted"); }
    QCoro::Task<bool> isAvailable() override { co_return true; }
    ChatEventStream streamChat(QList<ChatTurn> history, std::optional<QString> systemPrompt,
                               QString userMessage) override
    {
        histories.append(history);
        systemPrompts.append(systemPrompt);
        messages.append(userMessage);
        ChatEventStream stream;
        stream.send(ChatEvent::Started{});
        if (failure) {
            stream.send(ChatEvent::Failed{*failure});
        } else {
            // The answer comes in two pieces, so the corrector has to join the deltas: "Fixed: "
            // and "ich gehen" become "Fixed: ich gehen". Taking only the first or the last piece
            // would fail the test.
            stream.send(ChatEvent::Delta{QStringLiteral("Fixed: ")});
            stream.send(ChatEvent::Delta{userMessage});
        }
        stream.finish();
        return stream;
    }
};

} // namespace

TEST(ChatDictationTextCorrector, AsksAFreshQuestionWithTheInstructionsAsSystemPrompt)
{
    auto chat = std::make_shared<ScriptedChat>();
    ChatDictationTextCorrector corrector(chat);
    const QString answer = runTask(corrector.correct(QStringLiteral("Fix the grammar. Answer in German."),
                                                     QStringLiteral("ich gehen"), QStringLiteral("de")));
    EXPECT_EQ(answer, QStringLiteral("Fixed: ich gehen"));
    // An ASSERT rather than an EXPECT, because the lines below call front(), which must not run on
    // an empty list.
    ASSERT_EQ(chat->messages.size(), 1);
    EXPECT_TRUE(chat->histories.front().isEmpty());
    EXPECT_EQ(chat->systemPrompts.front(), QStringLiteral("Fix the grammar. Answer in German."));
    EXPECT_EQ(chat->messages.front(), QStringLiteral("ich gehen"));

    // The corrector shares this chat object, so setting the failure here changes its next call.
    // That stream holds Started and Failed but no delta, and the corrector must throw the
    // ChatError instead of returning an empty text.
    chat->failure = ChatError::providerFailed(QStringLiteral("rate limited"));
    EXPECT_THROW(runTask(corrector.correct(QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("en"))), ChatError);
}
