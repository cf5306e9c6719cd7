#pragma once

// How a stored provider configuration becomes a request description, and
// how its key is read. Shared by the chat and summary routers.
//
// cloudConfig(): the CloudProviderConfig of the configuration's kind, or
// nothing when the configuration cannot serve requests: an unknown stored
// kind, an Azure configuration without address or deployment, a custom one
// without address, any address that is not a valid http(s) URL, or a key
// that would travel where the credential rule refuses (plain http to another
// machine: a record from an older version or a hand edit). The local
// kinds use the kind's default address when theirs is absent or blank (a
// blank address would otherwise form a relative URL) and send no key.

#include "Integrations/LanguageModels/Config/CloudProviderConfig.h"
#include "Models/ProviderConfig.h"

#include <QCoroTask>

#include <optional>

namespace Corvane {

class KeychainCredentialStore;
class Logger;

namespace ProviderConfigResolution {

inline const QString azureAPIVersion = QStringLiteral("2024-08-01-preview");
inline const QString lmStudioDefaultBaseURL = QStringLiteral("http://localhost:1234/v1");

// Whether a configuration of this kind would send `apiKey` to `baseURL`
// where the credential rule refuses it. Only the kinds that send a key to an
// address the user typed (Azure, custom) can; the local servers get no key.
bool sendsKeyInTheClear(ProviderKind kind, const QString &baseURL, const QString &apiKey);

std::optional<CloudProviderConfig> cloudConfig(const ProviderConfig &config, const QString &apiKey);

// The key under "cloud-llm.<UPPER-UUID>": the stored text, the empty text
// when none is stored, or nothing when the keychain could not be read (an
// error line is logged with the id and the failure, never a key).
QCoro::Task<std::optional<QString>> readKey(KeychainCredentialStore &keychain, QUuid configID, const Logger &logger);

} // namespace ProviderConfigResolution

} // namespace Corvane
