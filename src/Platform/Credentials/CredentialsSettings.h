#pragma once

// Settings-file entries of the credentials area. Only older versions wrote
// these: cloud speech API keys kept in the settings file, which the keychain
// migration moves into the keychain and then removes.

#include "Platform/SettingKey.h"

namespace Corvane {

struct CredentialsSettings
{
    static inline const SettingKey<QString> legacyOpenAIWhisperAPIKey{"settings.cloudSTT.openAIWhisper.apiKey"};
    static inline const SettingKey<QString> legacyElevenLabsScribeAPIKey{"settings.cloudSTT.elevenLabsScribe.apiKey"};
    static inline const SettingKey<QString> legacyDeepgramNovaAPIKey{"settings.cloudSTT.deepgramNova.apiKey"};
    static inline const SettingKey<QString> legacyGroqAPIKey{"settings.cloudSTT.groq.apiKey"};
    static inline const SettingKey<QString> legacyCustomServerAPIKey{"settings.cloudSTT.customServer.apiKey"};
};

} // namespace Corvane
