#include "Integrations/LanguageModels/Wire/OpenRouterShape.h"

#include "Integrations/LanguageModels/Config/CloudProviderConfig.h"
#include "Integrations/LanguageModels/Contracts/SummaryError.h"
#include "Integrations/LanguageModels/Wire/AnthropicShape.h"
#include "Integrations/LanguageModels/Wire/OpenAIShape.h"
#include "Integrations/LanguageModels/Wire/WireJson.h"

namespace Corvane {

namespace OpenRouterShape {

namespace {
const QString kOpenRouterPrefix = QStringLiteral("OpenRouter: ");
}

ReplyShape detect(const QByteArray &body)
{
    const Json reply = WireJson::summaryEnvelope(body, kOpenRouterPrefix);
    if (reply.contains("error") || reply.contains("choices"))
        return ReplyShape::chatCompletions;
    if (reply.contains("content"))
        return ReplyShape::contentBlocks;
    throw SummaryError::providerFailed(
        kOpenRouterPrefix + QStringLiteral("unrecognised response shape (no `choices` or `content` array)"));
}

QString contentText(const QByteArray &body)
{
    try {
        const Json reply = WireJson::parseReply(body);
        if (!reply.is_object())
            return {};
        const auto content = reply.find("content");
        if (content == reply.end() || !WireJson::isArrayOfObjects(*content))
            return {};
        QStringList texts;
        for (const auto &block : *content) {
            if (WireJson::string(block, "type") != QStringLiteral("text"))
                continue;
            if (auto text = WireJson::nonEmptyString(block, "text"))
                texts.append(*text);
        }
        return texts.join(QStringLiteral("\n\n"));
    } catch (const std::exception &) {
        return {};
    }
}

SummaryResult parseSummary(const QByteArray &body)
{
    if (detect(body) == ReplyShape::chatCompletions)
        return OpenAIShape::parseSummary(body);
    try {
        return AnthropicShape::parseSummary(body);
    } catch (const SummaryError &) {
        const QString text = contentText(body);
        if (text.isEmpty())
            throw;
        return SummaryResult{text, {}};
    }
}

QList<ActionItem> parseActionItems(const QByteArray &body)
{
    if (detect(body) == ReplyShape::chatCompletions)
        return OpenAIShape::parseActionItems(body);
    return AnthropicShape::parseActionItems(body);
}

QList<Decision> parseDecisions(const QByteArray &body)
{
    if (detect(body) == ReplyShape::chatCompletions)
        return OpenAIShape::parseDecisions(body);
    return AnthropicShape::parseDecisions(body);
}

} // namespace OpenRouterShape

} // namespace Corvane
