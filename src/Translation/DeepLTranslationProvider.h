#pragma once

// Translates through the DeepL web service (POST <origin>/v2/translate,
// JSON body {"text": [...], "target_lang": CODE, "source_lang": CODE?},
// header "Authorization: DeepL-Auth-Key <key>", 60 s timeout).
//
// - The key is read from the keychain for every call, so a changed or
//   removed key takes effect at once; keys ending ":fx" (exactly) go to the
//   free-plan origin, others to the paid one (both from settings). A key
//   with control characters is refused rather than put in a header.
// - A batch is split to the service's documented limits: at most 50 texts
//   and 128 KiB of body per request. Every request must answer exactly one
//   translation per text it sent; a short or long answer fails the call, so
//   no text is ever silently left untranslated.
// - The target must have a service code (checked before the key is read);
//   the source is sent as its bare language code when the catalog knows it,
//   otherwise the service detects it.
// - After a successful call the usage comes from the usage endpoint
//   (GET /v2/usage); when that fails, from the usage headers of the last
//   answer. A new usage is kept in liveUsage() and stored in the settings.
// - Failures are TranslationError::providerUnavailable with a complete text
//   ("DeepL: no key configured", "DeepL HTTP 456", ...); nothing is
//   retried. The key never appears in a log line or an error.
//
// Lives on the thread that made its HTTP session.

#include "Translation/DeepLUsage.h"
#include "Translation/TranslationProvider.h"
#include "Platform/Credentials/CredentialKey.h"
#include "Platform/Logging/Logger.h"

#include <memory>
#include <optional>

namespace Corvane {

class HttpSession;
class KeychainCredentialStore;
class UserDefaults;
struct HttpResponse;

class DeepLTranslationProvider final : public TranslationProvider
{
public:
    static constexpr qsizetype kMaxTextsPerRequest = 50;
    static constexpr qsizetype kMaxRequestBodyBytes = 128 * 1024;

    DeepLTranslationProvider(std::shared_ptr<KeychainCredentialStore> credentialStore, CredentialKey credentialKey,
                             std::shared_ptr<HttpSession> session, UserDefaults &userDefaults,
                             std::optional<DeepLUsage> initialUsage = std::nullopt);
    ~DeepLTranslationProvider() override;

    TranslationProviderKind kind() const override { return TranslationProviderKind::deepl; }
    QList<TranslationLanguage> supportedTargetLanguages() const override;

    // A blank text gives "" without a request; otherwise one translation.
    QCoro::Task<QString> translate(QString text, std::optional<TranslationLanguage> sourceLanguage,
                                   TranslationLanguage targetLanguage) override;
    QCoro::Task<QStringList> translateBatch(QStringList texts, std::optional<TranslationLanguage> sourceLanguage,
                                            TranslationLanguage targetLanguage) override;

    // The settings pane's connection test: translates "a" from English to
    // German (which also refreshes the usage). Throws like translate().
    QCoro::Task<void> testConnection();

    // The usage of the latest successful answer (or the initial one).
    std::optional<DeepLUsage> liveUsage() const { return m_liveUsage; }

    struct RequestBody
    {
        QByteArray json;
        qsizetype textCount = 0;
    };
    // The JSON bodies of the requests a batch becomes, in order, each within
    // the service's limits. Throws providerUnavailable when one text alone
    // is over the size limit.
    static QList<RequestBody> requestBodies(const QStringList &texts, const QString &targetCode,
                                            const std::optional<QString> &sourceCode);

private:
    struct Endpoint
    {
        QString key;
        QString origin;
        bool freeHost = false;
    };
    QCoro::Task<Endpoint> endpoint();
    QCoro::Task<void> refreshUsage(Endpoint endpoint, std::optional<DeepLUsage> fromHeaders);
    void setUsage(const DeepLUsage &usage);

    std::shared_ptr<KeychainCredentialStore> m_credentialStore;
    CredentialKey m_credentialKey;
    std::shared_ptr<HttpSession> m_session;
    UserDefaults &m_userDefaults;
    std::optional<DeepLUsage> m_liveUsage;
    Logger m_log;
};

} // namespace Corvane
