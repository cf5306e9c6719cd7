/*
 * Reads the server address and model from the settings and checks them against the running server.
 * availability() goes from the cheap checks to the costly one: a model is chosen, the address is
 * valid, and only then the server is asked for its model list. providerConfig() turns the same two
 * settings into a request description and does not contact the server.
 */
#include "Integrations/LanguageModels/LocalServer/LocalModelServer.h"

#include "Integrations/LanguageModels/Config/OllamaEndpoints.h"
#include "Integrations/LanguageModels/LanguageModelsSettings.h"
#include "Integrations/LanguageModels/LocalServer/OllamaModelDiscovery.h"
#include "Platform/Overloaded.h"
#include "Platform/UserDefaults.h"

namespace Corvane {

// The settings are held by reference and must outlive this object.
LocalModelServer::LocalModelServer(UserDefaults &defaults, std::shared_ptr<HttpSession> session)
    : m_defaults(defaults)
    , m_discovery(std::make_unique<OllamaModelDiscovery>(std::move(session)))
{
}

// Defined here because the header only declares OllamaModelDiscovery, and the unique_ptr needs the
// full type to delete it.
LocalModelServer::~LocalModelServer() = default;

QString LocalModelServer::baseURL() const
{
    const QString typed = m_defaults.value(LanguageModelsSettings::localServerBaseURL).trimmed();
    return typed.isEmpty() ? OllamaEndpoints::defaultBaseURL : typed;
}

QString LocalModelServer::model() const
{
    return m_defaults.value(LanguageModelsSettings::localServerModel).trimmed();
}

// A wanted "foo" matches "foo" or "foo:latest" but not "foo:7b"; a wanted "foo:7b" matches only
// itself.
bool LocalModelServer::listHoldsModel(const QStringList &models, const QString &model)
{
    // The server names an untagged model with its implicit ":latest" tag.
    return models.contains(model)
        || (!model.contains(QLatin1Char(':')) && models.contains(model + QStringLiteral(":latest")));
}

QCoro::Task<LocalServerAvailability> LocalModelServer::availability()
{
    const QString wanted = model();
    if (wanted.isEmpty())
        co_return LocalServerAvailability{false, QStringLiteral("No local model is selected in the settings.")};
    const QString base = baseURL();
    if (!OllamaEndpoints::tagsURL(base))
        co_return LocalServerAvailability{
            false, QStringLiteral("The local model server address \"%1\" is not a valid URL.").arg(base)};
    // Set only by the handler below; when the list arrives, the try block returns by itself.
    QString failure;
    try {
        auto fetching = m_discovery->fetchAvailableModels(base, true);
        const QStringList models = co_await std::move(fetching);
        if (listHoldsModel(models, wanted))
            co_return LocalServerAvailability{true, {}};
        co_return LocalServerAvailability{false,
                                          QStringLiteral("The local model server has no model \"%1\".").arg(wanted)};
    } catch (const OllamaDiscoveryError &error) {
        // There is no catch-all branch, so a new kind of discovery error does not compile until it
        // gets a text here. A status of 503 ends the reason with "(HTTP 503)".
        failure = std::visit(
            Overloaded{
                [](const OllamaDiscoveryUnreachable &e) { return e.reason; },
                [](const OllamaDiscoveryHttpStatus &e) { return QStringLiteral("HTTP %1").arg(e.status); },
                [](const OllamaDiscoveryMalformedResponse &e) { return e.reason; },
            },
            error.code());
    }
    co_return LocalServerAvailability{
        false, QStringLiteral("The local model server at %1 does not answer (%2).").arg(base, failure)};
}

// Reads the settings afresh, so a change made since an availability() call takes effect here.
CloudProviderConfig LocalModelServer::providerConfig(const QString &displayName) const
{
    return CloudProviderConfig::ollama(displayName, baseURL(), model(), QString());
}

} // namespace Corvane
