#pragma once

// The demo provider: no network, no model. It waits `simulatedDelay` (none
// for a blank text) and answers a recognisable demo text built from the
// input, paragraph by paragraph (paragraphs split at "\n\n"):
//   "[Demo] Translated to <target name>: <first 80 characters>[…]"
//   "[Demo] <first 80 characters>[…] (日本語デモ訳)"   from "en" (or no source) to "ja"
// It serves the demo container, previews and tests; the production router
// never hands it out.

#include "Translation/TranslationProvider.h"

#include <chrono>

namespace Corvane {

class FakeTranslationProvider final : public TranslationProvider
{
public:
    explicit FakeTranslationProvider(std::chrono::milliseconds simulatedDelay = std::chrono::milliseconds(400));

    TranslationProviderKind kind() const override { return TranslationProviderKind::fake; }
    // Every target is accepted; the list offered is the common one.
    QList<TranslationLanguage> supportedTargetLanguages() const override;

    QCoro::Task<QString> translate(QString text, std::optional<TranslationLanguage> sourceLanguage,
                                   TranslationLanguage targetLanguage) override;

    // The demo text without the wait.
    static QString demoText(const QString &text, const std::optional<TranslationLanguage> &sourceLanguage,
                            const TranslationLanguage &targetLanguage);

private:
    std::chrono::milliseconds m_simulatedDelay;
};

} // namespace Corvane
