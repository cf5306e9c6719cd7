/*
 * Resolves an optional system prompt to a text that is never empty.
 */
#include "Integrations/LanguageModels/Prompts/ChatPrompts.h"

namespace Corvane::ChatPrompts {

QString defaultSystemPrompt()
{
    return QStringLiteral("You are a helpful research assistant. Answer the user's questions clearly and concisely.");
}

QString systemPromptOrDefault(const std::optional<QString> &systemPrompt)
{
    // Presence is tested first, since reading an empty optional is undefined.
    if (!systemPrompt || systemPrompt->isEmpty())
        return defaultSystemPrompt();
    return *systemPrompt;
}

} // namespace Corvane::ChatPrompts
