/*
 * Builds summary errors from one variant value, with factory functions that each wrap one case.
 * The constructor derives the log text and the optional kind from that value.
 */
#include "Integrations/LanguageModels/Contracts/SummaryError.h"

#include "Platform/Overloaded.h"

namespace Corvane {

namespace {

// Each case needs its own handler here, or the visit does not compile. A language of "fi" gives
// "unsupportedLanguage: fi".
QString describe(const SummaryError::Case &value)
{
    return std::visit(
        Overloaded{
            [](const SummaryError::ModelUnavailable &e) {
                return QStringLiteral("modelUnavailable: %1").arg(e.reason);
            },
            [](const SummaryError::UnsupportedLanguage &e) {
                return QStringLiteral("unsupportedLanguage: %1").arg(e.language);
            },
            [](const SummaryError::ProviderFailed &e) { return QStringLiteral("providerFailed: %1").arg(e.reason); },
            [](const SummaryError::GuardrailViolation &) { return QStringLiteral("guardrailViolation"); },
            [](const SummaryError::ContextExceeded &) { return QStringLiteral("contextExceeded"); },
        },
        value);
}

} // namespace

// Only ProviderFailed carries a kind; the other cases leave it unset. The base class is
// initialised first, so `value` is read before it is moved into m_value.
SummaryError::SummaryError(Case value)
    : CorvaneError(ErrorDomain::integration,
                   std::holds_alternative<ProviderFailed>(value)
                       ? std::optional<ErrorKind>(ErrorKind::integrationUnexpectedResponse)
                       : std::nullopt,
                   describe(value))
    , m_value(std::move(value))
{
}

SummaryError SummaryError::modelUnavailable(QString reason)
{
    return SummaryError(ModelUnavailable{std::move(reason)});
}
SummaryError SummaryError::unsupportedLanguage(QString language)
{
    return SummaryError(UnsupportedLanguage{std::move(language)});
}
SummaryError SummaryError::providerFailed(QString reason)
{
    return SummaryError(ProviderFailed{std::move(reason)});
}
SummaryError SummaryError::guardrailViolation()
{
    return SummaryError(GuardrailViolation{});
}
SummaryError SummaryError::contextExceeded()
{
    return SummaryError(ContextExceeded{});
}

// The reason is returned without the "providerFailed: " prefix that the log text has.
QString SummaryError::providerFailure() const
{
    if (const auto *failed = std::get_if<ProviderFailed>(&m_value))
        return failed->reason;
    // Other cases give an empty string, as does a ProviderFailed with an empty reason, so test the
    // case itself to tell them apart.
    return {};
}

} // namespace Corvane
