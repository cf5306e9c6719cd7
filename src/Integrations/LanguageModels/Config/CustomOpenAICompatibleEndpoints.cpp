#include "Integrations/LanguageModels/Config/CustomOpenAICompatibleEndpoints.h"

#include "Integrations/LanguageModels/Config/BaseURL.h"

namespace Corvane::CustomOpenAICompatibleEndpoints {

std::optional<QUrl> chatCompletionsURL(const QString &baseURL)
{
    return BaseURL::join(baseURL, QStringLiteral("/chat/completions"));
}

std::optional<QUrl> modelsURL(const QString &baseURL)
{
    if (baseURL.isEmpty())
        return std::nullopt;
    return BaseURL::join(baseURL, QStringLiteral("/models"));
}

} // namespace Corvane::CustomOpenAICompatibleEndpoints
