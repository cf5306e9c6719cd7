#pragma once

// How both cloud providers turn a configuration into an HTTP request: a POST
// of the body to the address with "Content-Type: application/json", the given
// "Accept", the credential header when the configuration has one (its prefix
// followed directly by the key, even an empty key), and then every additional
// header, which replaces an earlier header of the same name.
//
// Also the rules that keep the credential out of what is written down: texts
// that reach an error or a log line go through redactingSecret().

#include "Integrations/LanguageModels/Config/CloudProviderConfig.h"
#include "Platform/Http/HttpRequest.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>

namespace Corvane::ProviderRequest {

HttpRequest build(const CloudProviderConfig &config, const QUrl &url, const QByteArray &body,
                  std::chrono::milliseconds timeout, const QByteArray &accept);

// The text with every occurrence of the configuration's key (of 8 or more
// characters) replaced: a vendor or transport text that echoes it back never
// carries it further.
QString redactingSecret(QString text, const CloudProviderConfig &config);

} // namespace Corvane::ProviderRequest
