#pragma once

// The settings of the language-model providers: the local model server that
// answers on this machine, and the user's default chat configuration.

#include "Platform/SettingKey.h"

namespace Corvane {

struct LanguageModelsSettings
{
    // The address of the local model server (the Ollama API); empty for the
    // default server on the loopback host, port 11434.
    static inline const SettingKey<QString> localServerBaseURL{"ai.localServer.baseURL"};
    // The model the local server is asked for; empty until the user picks one,
    // and the local providers are unavailable until then.
    static inline const SettingKey<QString> localServerModel{"ai.localServer.model"};
    // The id (UUID text) of the provider configuration that answers chats by
    // default; empty for none.
    static inline const SettingKey<QString> defaultChatProviderConfigID{"ai.chat.defaultProviderConfigID"};
    // US dollars: a summary or chat request estimated above it is met with a
    // warning (set between 0.10 and 10.00 in steps of 0.05).
    static inline const SettingKey<double> costSoftWarningThreshold{"ai.cost.softWarningThreshold", 1.0};
};

} // namespace Corvane
