#include "Corvane/Screens/Insights/TranscriptInsightsServices.h"

#include "Platform/Overloaded.h"

#include <QCoreApplication>

namespace Corvane::InsightsText {

QString providerMissing()
{
    //% "No language-model provider is configured or reachable. Set one up in Settings."
    return qtTrId("transcript.summary.unavailable.subtitle");
}

QString summaryFailure(const SummaryError &error)
{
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
