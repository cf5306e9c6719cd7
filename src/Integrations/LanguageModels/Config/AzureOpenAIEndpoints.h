#pragma once

// Addresses of an Azure OpenAI resource: the base (one trailing "/" dropped),
// "/openai/deployments/<deployment>/chat/completions" or
// "/openai/deployments", with the one query item "api-version". A base and
// deployment that do not form a valid URL give nothing.

#include <QString>
#include <QUrl>

#include <optional>

namespace Corvane::AzureOpenAIEndpoints {

inline const QString defaultAPIVersion = QStringLiteral("2024-08-01-preview");

std::optional<QUrl> chatCompletionsURL(const QString &baseURL, const QString &deployment, const QString &apiVersion);
std::optional<QUrl> deploymentsListURL(const QString &baseURL, const QString &apiVersion);

} // namespace Corvane::AzureOpenAIEndpoints
