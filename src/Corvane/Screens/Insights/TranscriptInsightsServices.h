#pragma once

// What the transcript page's AI tabs are given: the summary provider that
// answers for a transcript (its own configuration first, else the default),
// the stored provider configurations (for the provider menu and the price),
// the default provider's name, and a way to the providers' settings pane
// (empty where it cannot be opened; the button then hides).

#include "Integrations/LanguageModels/Contracts/ChatProviderResolver.h"
#include "Integrations/LanguageModels/Contracts/SummaryError.h"
#include "Integrations/LanguageModels/Contracts/SummaryProvider.h"
#include "Integrations/LanguageModels/Pricing/ExactDecimal.h"

#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Corvane {

class ErrorAnalytics;
class ProviderConfig;
class ProviderConfigStore;
class UserDefaults;

struct TranscriptInsightsServices
{
    using SummaryProviderFor =
        std::function<QCoro::Task<std::shared_ptr<SummaryProvider>>(std::optional<QUuid> configID)>;

    SummaryProviderFor summaryProvider;
    ProviderConfigStore *configs = nullptr;
    QString defaultProviderName;
    std::function<void()> openProviderSettings;
    // Who answers the chat; null where there is no chat.
    std::shared_ptr<ChatProviderResolver> chat;
    std::shared_ptr<ErrorAnalytics> errorAnalytics;
};

// The provider a tab's menu choice names. An empty id is the default provider
// (an empty inner optional); no answer when the id is not a UUID or names no
// enabled configuration, so the stored choice is left as it is.
std::optional<std::optional<QUuid>> enabledProviderChoice(const std::vector<std::shared_ptr<ProviderConfig>> &configs,
                                                          const QString &configId);

// The cost above which a summary or a chat message is confirmed first
// ("ai.cost.softWarningThreshold", US dollars; 1.0 when absent), exact so
// that an estimate equal to it compares equal.
ExactDecimal costSoftWarningThreshold(UserDefaults &defaults);

namespace InsightsText {

// An amount in `currency` written as every cost is (moneyText): "$0.0003",
// rounded to at most `maxFractionDigits` and showing at least
// `minFractionDigits`.
QString costAmount(const ExactDecimal &amount, const QString &currency, int minFractionDigits, int maxFractionDigits);

// The one line a summary provider's failure is shown as.
QString summaryFailure(const SummaryError &error);
// What an unavailable provider is shown as.
QString providerMissing();
// True when `message` reads as a failure to reach the provider.
bool isNetworkError(const QString &message);

} // namespace InsightsText

} // namespace Corvane
