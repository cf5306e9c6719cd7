/*
 * Turns stored provider choices, settings and provider failures into the values and text lines
 * that the transcript tabs show. The functions keep no state of their own: a caller passes in the
 * configurations, the defaults, the amount or the error and gets a plain result back. Input that
 * cannot be read yields an empty or default result instead of an exception of its own.
 */
#include "Corvane/Screens/Insights/TranscriptInsightsServices.h"

#include "Integrations/LanguageModels/LanguageModelsSettings.h"
#include "Models/ProviderConfig.h"
#include "Platform/Overloaded.h"
#include "Platform/TextFormat.h"
#include "Platform/UserDefaults.h"

#include <QCoreApplication>

#include <algorithm>

namespace Corvane {

std::optional<std::optional<QUuid>> enabledProviderChoice(const std::vector<std::shared_ptr<ProviderConfig>> &configs,
                                                          const QString &configId)
{
    // An empty std::optional<QUuid> is returned here, not std::nullopt: it becomes a filled outer
    // optional around an empty inner one, which callers store as "use the default". The
    // std::nullopt returns below leave the outer optional empty, which means "change nothing".
    if (configId.isEmpty())
        return std::optional<QUuid>();
    const std::optional<QUuid> chosen = parseUuid(configId);
    if (!chosen)
        return std::nullopt;
    const auto it = std::find_if(configs.begin(), configs.end(),
                                 [&](const auto &config) { return config->id() == *chosen; });
    if (it == configs.end() || !(*it)->isEnabled())
        return std::nullopt;
    return chosen;
}

ExactDecimal costSoftWarningThreshold(UserDefaults &defaults)
{
    // The double is written with six decimals and parsed back, so a setting of 0.1 becomes exactly
    // 0.100000 and not its nearest binary neighbour. Text that does not parse gives the default
    // ExactDecimal.
    const double value = defaults.value(LanguageModelsSettings::costSoftWarningThreshold);
    return ExactDecimal::parse(QString::number(value, 'f', 6)).value_or(ExactDecimal());
}

} // namespace Corvane

namespace Corvane::InsightsText {

QString costAmount(const ExactDecimal &amount, const QString &currency, int minFractionDigits, int maxFractionDigits)
{
    // Exact until written: the conversion only feeds the text.
    const double value = double(amount.units()) / 1e12;
    // One unit is 1e-12 of the currency, so 12,300,000,000 units are written from 0.0123.
    return moneyText(value, currency, minFractionDigits, maxFractionDigits);
}

QString providerMissing()
{
    //% "No language-model provider is configured or reachable. Set one up in Settings."
    return qtTrId("transcript.summary.unavailable.subtitle");
}

QString summaryFailure(const SummaryError &error)
{
    // Each alternative of the error has its own lambda and there is no catch-all, so a new kind of
    // SummaryError stops the build here until it gets a text.
    return std::visit(Overloaded{
                          [](const SummaryError::ModelUnavailable &) { return providerMissing(); },
                          [](const SummaryError::UnsupportedLanguage &value) {
                              //% "The language model does not support %1."
                              return qtTrId("transcript.summary.error.unsupportedLanguage").arg(value.language);
                          },
                          [](const SummaryError::ProviderFailed &value) {
                              //% "AI generation failed: %1"
                              return qtTrId("transcript.summary.error.providerFailed").arg(value.reason);
                          },
                          [](const SummaryError::GuardrailViolation &) {
                              //% "The language model declined this content."
                              return qtTrId("transcript.summary.error.guardrail");
                          },
                          [](const SummaryError::ContextExceeded &) {
                              //% "The transcript is too long for the language model."
                              return qtTrId("transcript.summary.error.contextExceeded");
                          },
                      },
                      error.value());
}

bool isNetworkError(const QString &message)
{
    // The phrases must stay in lower case, because they are searched for in the lowered message.
    // "Request Timed Out" matches "timed out" but not "timeout", so both spellings are listed.
    static const char *const phrases[] = {
        "cannot reach provider", "cannot reach host", "connection refused", "timeout", "timed out", "offline",
        "network error"};
    const QString lowered = message.toLower();
    for (const char *phrase : phrases) {
        if (lowered.contains(QLatin1String(phrase)))
            return true;
    }
    return false;
}

} // namespace Corvane::InsightsText
