#include "Integrations/LanguageModels/Config/LMStudioEndpoints.h"

#include "Integrations/LanguageModels/Config/BaseURL.h"

namespace Corvane::LMStudioEndpoints {

std::optional<QUrl> chatCompletionsURL(const QString &baseURL)
{
    return BaseURL::join(baseURL, QStringLiteral("/chat/completions"));
}

std::optional<QUrl> modelsURL(const QString &baseURL)
{
    return BaseURL::join(baseURL, QStringLiteral("/models"));
}

} // namespace Corvane::LMStudioEndpoints
