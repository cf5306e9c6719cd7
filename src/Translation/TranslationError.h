#pragma once

// The one error a translation provider raises itself. Its payload is a
// complete English text: the refused language tag exactly as the caller
// passed it, or the reason a provider cannot serve. message() is the text a
// screen shows: "Unsupported language: <tag>" or "Translation provider
// unavailable: <reason>". Providers never retry.

#include "Platform/ComponentError.h"

namespace Corvane {

enum class TranslationErrorCode { unsupportedLanguage, providerUnavailable };

class TranslationError : public ComponentError<TranslationErrorCode>
{
public:
    static TranslationError unsupportedLanguage(const QString &bcp47)
    {
        return TranslationError(TranslationErrorCode::unsupportedLanguage, bcp47);
    }
    static TranslationError providerUnavailable(const QString &reason)
    {
        return TranslationError(TranslationErrorCode::providerUnavailable, reason);
    }

    const QString &payload() const noexcept { return m_payload; }
    QString displayMessage() const { return message(); }

    bool operator==(const TranslationError &other) const
    {
        return code() == other.code() && m_payload == other.m_payload;
    }

private:
    TranslationError(TranslationErrorCode code, QString payload)
        : ComponentError(code, textOf(code, payload), ErrorDomain::network,
                         code == TranslationErrorCode::unsupportedLanguage ? ErrorKind::networkClientError
                                                                           : ErrorKind::networkServerError)
        , m_payload(std::move(payload))
    {
    }

    static QString textOf(TranslationErrorCode code, const QString &payload)
    {
        return (code == TranslationErrorCode::unsupportedLanguage
                    ? QStringLiteral("Unsupported language: ")
                    : QStringLiteral("Translation provider unavailable: "))
            + payload;
    }

    QString m_payload;
};

} // namespace Corvane
