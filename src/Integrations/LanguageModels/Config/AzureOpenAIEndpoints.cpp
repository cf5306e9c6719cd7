#include "Integrations/LanguageModels/Config/AzureOpenAIEndpoints.h"

#include "Integrations/LanguageModels/Config/BaseURL.h"

#include <QUrlQuery>

namespace Corvane::AzureOpenAIEndpoints {

namespace {
std::optional<QUrl> withVersion(std::optional<QUrl> url, const QString &apiVersion)
{
    if (!url)
        return std::nullopt;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("api-version"), apiVersion);
    url->setQuery(query);
    return url;
}
} // namespace

std::optional<QUrl> chatCompletionsURL(const QString &baseURL, const QString &deployment, const QString &apiVersion)
{
    if (deployment.isEmpty())
        return std::nullopt;
    return withVersion(
        BaseURL::join(baseURL,
                      QStringLiteral("/openai/deployments/") + deployment + QStringLiteral("/chat/completions")),
        apiVersion);
}

std::optional<QUrl> deploymentsListURL(const QString &baseURL, const QString &apiVersion)
{
    return withVersion(BaseURL::join(baseURL, QStringLiteral("/openai/deployments")), apiVersion);
}

} // namespace Corvane::AzureOpenAIEndpoints
