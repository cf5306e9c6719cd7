#pragma once

// The answer for a chosen provider that cannot work now (its key cannot be
// read from the keychain): every reply is Started and one Failed carrying
// the reason, so the screen says why instead of another provider answering
// in its place or a request going out without its key.

#include "Integrations/LanguageModels/Contracts/ChatProvider.h"

namespace Corvane {

class UnavailableChatProvider final : public ChatProvider
{
public:
    UnavailableChatProvider(QString displayName, QString reason);

    QString displayName() const override { return m_displayName; }
    QCoro::Task<bool> isAvailable() override;
    ChatEventStream streamChat(QList<ChatTurn> history, std::optional<QString> systemPrompt,
                               QString userMessage) override;

    const QString &reason() const { return m_reason; }

private:
    QString m_displayName;
    QString m_reason;
};

} // namespace Corvane
