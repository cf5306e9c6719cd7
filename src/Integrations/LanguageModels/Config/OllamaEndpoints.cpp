#include "Integrations/LanguageModels/Config/OllamaEndpoints.h"

#include "Integrations/LanguageModels/Config/BaseURL.h"

namespace Corvane::OllamaEndpoints {

std::optional<QUrl> chatURL(const QString &baseURL)
{
    return BaseURL::join(baseURL, QStringLiteral("/api/chat"));
}

std::optional<QUrl> tagsURL(const QString &baseURL)
{
    return BaseURL::join(baseURL, QStringLiteral("/api/tags"));
}

} // namespace Corvane::OllamaEndpoints
