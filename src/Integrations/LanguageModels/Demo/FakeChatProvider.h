#pragma once

// The canned chat provider of the demo container: a deterministic reply
// marked "[Demo]" in three deltas, each after `deltaDelay`, then Completed.
// A reader that goes away, or a cancellation during a delay, ends the stream
// with Failed(streamCancelled). The display name says it is a demo.

#include "Integrations/LanguageModels/Contracts/ChatProvider.h"

#include <QStringList>

#include <chrono>

namespace Corvane {

class FakeChatProvider final : public ChatProvider
{
public:
    explicit FakeChatProvider(QString displayName = QStringLiteral("Demo Chat"),
                              std::chrono::milliseconds deltaDelay = std::chrono::milliseconds(150));

    QString displayName() const override { return m_displayName; }
    QCoro::Task<bool> isAvailable() override;
    ChatEventStream streamChat(QList<ChatTurn> history, std::optional<QString> systemPrompt,
                               QString userMessage) override;

    // The three pieces of the reply.
    static QStringList replyPieces(const QList<ChatTurn> &history, const std::optional<QString> &systemPrompt,
                                   const QString &userMessage);

private:
    QString m_displayName;
    std::chrono::milliseconds m_deltaDelay;
};

} // namespace Corvane
