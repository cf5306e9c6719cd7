#pragma once

// The only failure of summary providers, compared by case and payload. Turning
// it into words for the user is the screens' business; message() is a
// technical text for logs and never carries a credential.

#include "Platform/ComponentError.h"

#include <QString>

#include <variant>

namespace Corvane {

class SummaryError : public CorvaneError
{
public:
    // The provider's model cannot be used now; the reason names the condition.
    struct ModelUnavailable
    {
        QString reason;
        bool operator==(const ModelUnavailable &) const = default;
    };
    // The model does not support the input's language (the input's code unchanged).
    struct UnsupportedLanguage
    {
        QString language;
        bool operator==(const UnsupportedLanguage &) const = default;
    };
    // Any other failure: an HTTP status, an unreadable reply, an underlying error's text.
    struct ProviderFailed
    {
        QString reason;
        bool operator==(const ProviderFailed &) const = default;
    };
    // The model refused on safety grounds (a guardrail, refusal or content filter).
    struct GuardrailViolation
    {
        bool operator==(const GuardrailViolation &) const = default;
    };
    // The input does not fit the model's context window.
    struct ContextExceeded
    {
        bool operator==(const ContextExceeded &) const = default;
    };

    using Case =
        std::variant<ModelUnavailable, UnsupportedLanguage, ProviderFailed, GuardrailViolation, ContextExceeded>;

    explicit SummaryError(Case value);

    static SummaryError modelUnavailable(QString reason);
    static SummaryError unsupportedLanguage(QString language);
    static SummaryError providerFailed(QString reason);
    static SummaryError guardrailViolation();
    static SummaryError contextExceeded();

    const Case &value() const { return m_value; }
    template<typename T>
    bool is() const
    {
        return std::holds_alternative<T>(m_value);
    }
    // The text of providerFailed (empty for the other cases).
    QString providerFailure() const;

    bool operator==(const SummaryError &other) const { return m_value == other.m_value; }

private:
    Case m_value;
};

} // namespace Corvane
