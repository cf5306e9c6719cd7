/*
 * Applies a provider configuration to one outgoing request and, separately, to text that may quote
 * its key; both functions work only on their arguments and keep no state.
 */
#include "Integrations/LanguageModels/Providers/ProviderRequest.h"

namespace Corvane::ProviderRequest {

HttpRequest build(const CloudProviderConfig &config, const QUrl &url, const QByteArray &body,
                  std::chrono::milliseconds timeout, const QByteArray &accept)
{
    HttpRequest request;
    request.url = url;
    request.method = "POST";
    request.body = body;
    request.timeout = timeout;
    request.setHeader("Content-Type", "application/json");
    request.setHeader("Accept", accept);
    // Nothing is inserted between prefix and key, so the prefix must bring its own space: "Bearer
    // " and "abc" give "Bearer abc".
    if (config.authHeader) {
        request.setHeader(config.authHeader->key.toUtf8(),
                          (config.authHeader->valuePrefix.value_or(QString()) + config.apiKeyPlaintext).toUtf8());
    }
    for (auto it = config.additionalHeaders.cbegin(); it != config.additionalHeaders.cend(); ++it)
        request.setHeader(it.key().toUtf8(), it.value().toUtf8());
    return request;
}

// The length check also keeps an empty key out of replace(), where it would match at every
// position.
QString redactingSecret(QString text, const CloudProviderConfig &config)
{
    // Real keys are long; a short test value would only mangle ordinary words.
    if (config.apiKeyPlaintext.size() >= 8)
        text.replace(config.apiKeyPlaintext, QStringLiteral("<redacted>"));
    return text;
}

} // namespace Corvane::ProviderRequest
