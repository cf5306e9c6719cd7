#pragma once

// The language model served on this machine: a local model server speaking
// the Ollama API on the loopback host, its address and model taken from the
// settings each time they are needed (an empty or blank address means the
// default server). The model is usable when the server answers its model
// list and that list holds the chosen model ("name" or "name:latest");
// otherwise availability() says why not, in words the screens can show.
//
// Main thread. Holds no conversation state: every request is built afresh.

#include "Integrations/LanguageModels/Config/CloudProviderConfig.h"

#include <QString>

#include <QCoroTask>

#include <memory>

namespace Corvane {

class HttpSession;
class OllamaModelDiscovery;
class UserDefaults;

struct LocalServerAvailability
{
    bool available = false;
    // Why the model cannot be used (empty when available).
    QString reason;

    bool operator==(const LocalServerAvailability &) const = default;
};

class LocalModelServer
{
public:
    // `session` carries the model-list checks (a few seconds at most); the
    // providers bring their own for the long model requests.
    LocalModelServer(UserDefaults &defaults, std::shared_ptr<HttpSession> session);
    ~LocalModelServer();

    // The server's base address (the default when the setting is blank).
    QString baseURL() const;
    // The chosen model, trimmed; empty when none is chosen.
    QString model() const;

    // Asks the server now; never fails.
    QCoro::Task<LocalServerAvailability> availability();

    // The request description for the chosen model. Throws
    // CloudProviderConfigError when the address is not a valid URL.
    CloudProviderConfig providerConfig(const QString &displayName) const;

    static bool listHoldsModel(const QStringList &models, const QString &model);

private:
    UserDefaults &m_defaults;
    std::unique_ptr<OllamaModelDiscovery> m_discovery;
};

} // namespace Corvane
