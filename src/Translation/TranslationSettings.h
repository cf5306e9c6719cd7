#pragma once

// The settings of translation.

#include "Platform/SettingKey.h"

namespace Corvane {

struct TranslationSettings
{
    // The raw value of the provider kind the router hands out first; a kind
    // that is not available falls back to the first available one.
    static inline const SettingKey<QString> defaultProviderID{"translation.defaultProviderID",
                                                              QStringLiteral("apple-local")};
    // Above this expected cost (US dollars) a translation asks first.
    static inline const SettingKey<double> costSoftWarningThreshold{"translation.cost.softWarningThreshold", 0.5};
    // The latest DeepL usage as JSON (used, limit, subscription_type,
    // last_updated in seconds since 2001); kept across launches only.
    static inline const SettingKey<QByteArray> deepLUsage{"translation.deepl.usage"};
    // The DeepL API origins: free-plan keys (ending ":fx") go to the first.
    static inline const SettingKey<QString> deepLFreeBaseURL{"translation.deepl.freeBaseURL",
                                                             QStringLiteral("https://api-free.deepl.com")};
    static inline const SettingKey<QString> deepLProBaseURL{"translation.deepl.proBaseURL",
                                                            QStringLiteral("https://api.deepl.com")};
};

} // namespace Corvane
