/*
 * Turns a stored record and its key into a request description, with an empty result for whatever
 * cannot be used. The routers call readKey() first and pass its text to cloudConfig(), which
 * applies the clear-text rule before it picks the factory for the kind. Factory errors of type
 * CloudProviderConfigError and storage errors derived from std::exception end here as empty
 * optionals, so callers test a value instead of catching.
 */
#include "Integrations/LanguageModels/Routing/ProviderConfigResolution.h"

#include "Integrations/LanguageModels/Config/CloudProviderConfigError.h"
#include "Integrations/LanguageModels/Config/OllamaEndpoints.h"
#include "Platform/Credentials/CredentialKey.h"
#include "Platform/Credentials/KeychainCredentialStore.h"
#include "Platform/Http/CredentialTransportRule.h"
#include "Platform/Logging/Logger.h"

namespace Corvane::ProviderConfigResolution {

namespace {

// An address of only spaces counts as absent and gives the fallback; any other is used without its
// surrounding spaces.
QString localBase(const ProviderConfig &config, const QString &fallback)
{
    const std::optional<QString> typed = config.baseURL();
    return typed && !typed->trimmed().isEmpty() ? typed->trimmed() : fallback;
}

} // namespace

bool sendsKeyInTheClear(ProviderKind kind, const QString &baseURL, const QString &apiKey)
{
    // A key of only spaces counts as no key, so there is nothing to protect and the address is not
    // examined.
    if (apiKey.trimmed().isEmpty() || (kind != ProviderKind::azureOpenAI && kind != ProviderKind::custom))
        return false;
    // A blank address returns false because there is no destination to judge; it is left to the
    // later checks. Strict parsing leaves a malformed address invalid instead of letting Qt
    // correct it, so the rule judges what was typed.
    const QString base = baseURL.trimmed();
    return !base.isEmpty() && !CredentialTransportRule::allows(QUrl(base, QUrl::StrictMode));
}

std::optional<CloudProviderConfig> cloudConfig(const ProviderConfig &config, const QString &apiKey)
{
    const std::optional<ProviderKind> kind = config.kind();
    if (!kind)
        return std::nullopt;
    // Never used: every request would be refused; the services pane shows
    // the record as needing attention.
    if (sendsKeyInTheClear(*kind, config.baseURL().value_or(QString()), apiKey))
        return std::nullopt;
    const QString name = config.displayName();
    const QString model = config.modelID();
    // Only CloudProviderConfigError is turned into "cannot serve"; another exception type would
    // pass through to the caller.
    try {
        switch (*kind) {
        case ProviderKind::anthropic:
            return CloudProviderConfig::anthropic(name, model, apiKey);
        case ProviderKind::openAI:
            return CloudProviderConfig::openAI(name, model, apiKey);
        case ProviderKind::google:
            return CloudProviderConfig::googleGemini(name, model, apiKey);
        case ProviderKind::groq:
            return CloudProviderConfig::groq(name, model, apiKey);
        case ProviderKind::xAI:
            return CloudProviderConfig::xAI(name, model, apiKey);
        case ProviderKind::deepSeek:
            return CloudProviderConfig::deepSeek(name, model, apiKey);
        case ProviderKind::openRouter:
            return CloudProviderConfig::openRouter(name, model, apiKey);
        case ProviderKind::azureOpenAI:
            // This tests presence only: a stored but blank address or deployment name still goes
            // to the factory. It must come before the dereferences below.
            if (!config.baseURL() || !config.azureDeploymentName())
                return std::nullopt;
            return CloudProviderConfig::azureOpenAI(name, *config.baseURL(), *config.azureDeploymentName(),
                                                    azureAPIVersion, model, apiKey);
        // The local kinds pass an empty key whatever the caller read, so a key stored under such a
        // record is not sent.
        case ProviderKind::ollama:
            return CloudProviderConfig::ollama(name, localBase(config, OllamaEndpoints::defaultBaseURL), model,
                                               QString());
        case ProviderKind::lmStudio:
            return CloudProviderConfig::lmStudio(name, localBase(config, lmStudioDefaultBaseURL), model, QString());
        case ProviderKind::custom:
            if (!config.baseURL())
                return std::nullopt;
            return CloudProviderConfig::customOpenAICompatible(
                name, *config.baseURL(), model, apiKey, config.customHeaders().value_or(ProviderConfig::Headers{}));
        }
    } catch (const CloudProviderConfigError &) {
        return std::nullopt;
    }
    // Reached only by a kind value that none of the cases handles.
    return std::nullopt;
}

// Callers must keep the two empty outcomes apart: both routers go on with an empty key when none
// is stored, but answer with an unavailable provider when nothing comes back and the kind needs a
// key. For Ollama and LM Studio a failed read is logged and the request still goes ahead.
QCoro::Task<std::optional<QString>> readKey(KeychainCredentialStore &keychain, QUuid configID, const Logger &logger)
{
    QString failure;
    try {
        auto reading = keychain.retrieve(CredentialKey::cloudLLM(configID));
        const std::optional<QString> key = co_await std::move(reading);
        co_return key.value_or(QString());
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    logger.error(u"keychain.retrieve threw for cloud-llm config %1: %2", pub(uuidText(configID)), pub(failure));
    co_return std::nullopt;
}

} // namespace Corvane::ProviderConfigResolution
