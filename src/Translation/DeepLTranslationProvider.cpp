/*
 * Translates texts through DeepL's HTTP interface, using a key from the credential store and a
 * base URL from the user defaults. A single text and the connection test both go through
 * translateBatch(), which maps the languages, packs the texts into size-limited bodies, resolves
 * the endpoint, sends the bodies one after another and checks that each answer matches its
 * request. Afterwards the account's usage is read and kept both in memory and in the defaults.
 * Failures raised here are thrown as TranslationError; a failed usage request is only logged.
 */
#include "Translation/DeepLTranslationProvider.h"

#include "Translation/DeepLLanguageCatalog.h"
#include "Translation/TranslationError.h"
#include "Translation/TranslationSettings.h"
#include "Platform/Credentials/KeychainCredentialStore.h"
#include "Platform/Http/HttpSession.h"
#include "Platform/UserDefaults.h"
#include "Platform/ValueCoding.h"

#include <chrono>

namespace Corvane {

namespace {

using namespace std::chrono_literals;

constexpr auto kRequestTimeout = 60s;
// Translations of 128 KiB of text fit many times over.
const JsonLimits kAnswerLimits{32 * 1024 * 1024, 16};

QByteArray bodyFor(const Json &texts, const QString &targetCode, const std::optional<QString> &sourceCode)
{
    Json body = Json::object();
    body["text"] = texts;
    body["target_lang"] = targetCode.toStdString();
    if (sourceCode)
        body["source_lang"] = sourceCode->toStdString();
    return writeJson(body);
}

bool hasControlCharacters(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

// The translations of one answer body; nothing when it is not the documented shape.
std::optional<QStringList> translationsIn(const QByteArray &body)
{
    try {
        const Json json = parseJson(body, kAnswerLimits);
        const auto translations = json.is_object() ? json.find("translations") : json.end();
        if (translations == json.end() || !translations->is_array())
            return std::nullopt;
        QStringList out;
        for (const Json &item : *translations) {
            // One malformed item rejects the whole answer, since leaving it out would shift the
            // later translations against their texts.
            const auto text = item.is_object() ? item.find("text") : item.end();
            if (text == item.end() || !text->is_string())
                return std::nullopt;
            out.append(QString::fromStdString(text->get<std::string>()));
        }
        return out;
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

} // namespace

DeepLTranslationProvider::DeepLTranslationProvider(std::shared_ptr<KeychainCredentialStore> credentialStore,
                                                   CredentialKey credentialKey, std::shared_ptr<HttpSession> session,
                                                   UserDefaults &userDefaults, std::optional<DeepLUsage> initialUsage)
    : m_credentialStore(std::move(credentialStore))
    , m_credentialKey(std::move(credentialKey))
    , m_session(std::move(session))
    , m_userDefaults(userDefaults)
    , m_liveUsage(std::move(initialUsage))
    , m_log(Logger::make(QStringLiteral("DeepLTranslationProvider")))
{
}

DeepLTranslationProvider::~DeepLTranslationProvider() = default;

QList<TranslationLanguage> DeepLTranslationProvider::supportedTargetLanguages() const
{
    return DeepLLanguageCatalog::targetLanguages();
}

QCoro::Task<QString> DeepLTranslationProvider::translate(QString text,
                                                         std::optional<TranslationLanguage> sourceLanguage,
                                                         TranslationLanguage targetLanguage)
{
    // Blank text returns before the key is read or anything is sent.
    if (text.trimmed().isEmpty())
        co_return QString();
    auto task = translateBatch({text}, sourceLanguage, targetLanguage);
    const QStringList translations = co_await std::move(task);
    co_return translations.value(0);
}

QCoro::Task<void> DeepLTranslationProvider::testConnection()
{
    // The text must not be blank: translate() would then return early and the test would pass
    // without reaching the service. A failure comes out as an exception.
    auto task = translate(QStringLiteral("a"), TranslationLanguage::english(),
                          TranslationLanguage{QStringLiteral("de"), QStringLiteral("German")});
    co_await std::move(task);
}

// Packs the texts greedily and in order: each one joins the current batch unless that would break
// the count or size limit, in which case the batch is closed and the text starts a new one. With a
// limit of two texts, five short ones would become bodies of 2, 2 and 1. Size is measured on the
// finished JSON, because escaping and the language fields count too.
QList<DeepLTranslationProvider::RequestBody> DeepLTranslationProvider::requestBodies(
    const QStringList &texts, const QString &targetCode, const std::optional<QString> &sourceCode)
{
    QList<RequestBody> bodies;
    Json batch = Json::array();
    // Holds the finished JSON of the batch, so closing a batch needs no second encoding.
    QByteArray current;
    for (const QString &text : texts) {
        Json grown = batch;
        grown.push_back(text.toStdString());
        QByteArray candidate = bodyFor(grown, targetCode, sourceCode);
        if (!batch.empty()
            && (qsizetype(batch.size()) == kMaxTextsPerRequest || candidate.size() > kMaxRequestBodyBytes)) {
            bodies.append({current, qsizetype(batch.size())});
            grown = Json::array({text.toStdString()});
            candidate = bodyFor(grown, targetCode, sourceCode);
        }
        // Only a body holding this one text can still be too large here, so splitting cannot help.
        // The throw comes before any body of the call has been sent.
        if (candidate.size() > kMaxRequestBodyBytes) {
            throw TranslationError::providerUnavailable(
                QStringLiteral("DeepL: a text is longer than one request may carry (128 KiB)."));
        }
        batch = std::move(grown);
        current = std::move(candidate);
    }
    if (!batch.empty())
        bodies.append({current, qsizetype(batch.size())});
    return bodies;
}

// Runs anew for each batch, so a changed key or base URL applies from the next translateBatch()
// call.
QCoro::Task<DeepLTranslationProvider::Endpoint> DeepLTranslationProvider::endpoint()
{
    std::optional<QString> key;
    try {
        auto read = m_credentialStore->retrieve(m_credentialKey);
        key = co_await std::move(read);
    } catch (const CorvaneError &error) {
        throw TranslationError::providerUnavailable(QStringLiteral("DeepL keychain error: ") + error.message());
    }
    if (!key || key->isEmpty())
        throw TranslationError::providerUnavailable(QStringLiteral("DeepL: no key configured"));
    // The key becomes part of a header value, where a line break would end the header early.
    if (hasControlCharacters(*key))
        throw TranslationError::providerUnavailable(
            QStringLiteral("DeepL: the stored key contains line breaks or control characters"));

    Endpoint endpoint;
    endpoint.key = *key;
    // DeepL marks keys of its free plan with the suffix ":fx"; they belong to the free host, so
    // the key decides which base URL is read.
    endpoint.freeHost = key->endsWith(QLatin1String(":fx"));
    endpoint.origin = m_userDefaults.value(endpoint.freeHost ? TranslationSettings::deepLFreeBaseURL
                                                             : TranslationSettings::deepLProBaseURL);
    // The paths added later start with a slash, so one left here would double it.
    while (endpoint.origin.endsWith(QLatin1Char('/')))
        endpoint.origin.chop(1);
    // A base URL without a scheme leaves the host empty and stops here, not at the first send.
    const QUrl url(endpoint.origin + QStringLiteral("/v2/translate"), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        throw TranslationError::providerUnavailable(QStringLiteral("DeepL: invalid endpoint URL"));
    co_return endpoint;
}

QCoro::Task<QStringList> DeepLTranslationProvider::translateBatch(QStringList texts,
                                                                  std::optional<TranslationLanguage> sourceLanguage,
                                                                  TranslationLanguage targetLanguage)
{
    if (texts.isEmpty())
        co_return QStringList();
    const auto targetCode = DeepLLanguageCatalog::deepLCode(targetLanguage.bcp47);
    if (!targetCode)
        throw TranslationError::unsupportedLanguage(targetLanguage.bcp47);
    std::optional<QString> sourceCode;
    if (sourceLanguage) {
        // Source codes are sent without region or script, so "PT-BR" becomes "PT". A source
        // without a code is no error; the field is left out and the service detects the language.
        if (const auto code = DeepLLanguageCatalog::deepLCode(sourceLanguage->bcp47))
            sourceCode = code->split(QLatin1Char('-'), Qt::SkipEmptyParts).value(0);
    }
    // Packed before the key is read, so an over-long text fails without touching the credential
    // store or the network.
    const QList<RequestBody> bodies = requestBodies(texts, *targetCode, sourceCode);

    auto readEndpoint = endpoint();
    const Endpoint target = co_await std::move(readEndpoint);
    const Logger log = m_log;
    const auto session = m_session;

    QStringList translations;
    // Keeps the newest usage found in answer headers; an answer without one leaves the earlier
    // value.
    std::optional<DeepLUsage> headerUsage;
    // One body at a time, in order, so the answers can simply be appended. If a later body fails,
    // the exception drops the translations already received.
    for (const RequestBody &body : bodies) {
        HttpRequest request;
        request.method = "POST";
        request.url = QUrl(target.origin + QStringLiteral("/v2/translate"));
        request.setHeader("Content-Type", "application/json");
        request.setHeader("Authorization", "DeepL-Auth-Key " + target.key.toUtf8());
        request.body = body.json;
        request.timeout = kRequestTimeout;

        HttpResponse response;
        try {
            auto send = session->send(request);
            response = co_await std::move(send);
        } catch (const HttpTransportError &error) {
            log.error(u"DeepL request failed: %1", pub(error.message()));
            throw TranslationError::providerUnavailable(QStringLiteral("DeepL request failed: ") + error.message());
        }
        if (!response.status)
            throw TranslationError::providerUnavailable(QStringLiteral("DeepL: non-HTTP response"));
        const int status = *response.status;
        if (status < 200 || status > 299) {
            log.error(u"DeepL HTTP %1: %2", pub(status), pub(QString::fromUtf8(response.body.left(2048))));
            throw TranslationError::providerUnavailable(QStringLiteral("DeepL HTTP %1").arg(status));
        }
        if (auto usage = DeepLUsage::fromHeaders(
                response.header("X-DeepL-Usage-Character-Count"), response.header("X-DeepL-Usage-Character-Limit"),
                response.header("X-DeepL-Subscription-Type"), target.freeHost, QDateTime::currentDateTimeUtc()))
            headerUsage = usage;

        const auto answered = translationsIn(response.body);
        if (!answered) {
            log.error(u"DeepL response decode failed: %1", pub(QString::fromUtf8(response.body.left(256))));
            // The service has answered with success, so characters may have been counted even
            // though the result is unusable.
            auto refresh = refreshUsage(target, headerUsage);
            co_await std::move(refresh);
            throw TranslationError::providerUnavailable(QStringLiteral("DeepL: invalid response shape"));
        }
        const qsizetype sent = body.textCount;
        // Without this check a short answer would misplace everything after it: 2 translations for
        // 3 texts would move the next body's answers up by one.
        if (answered->size() != sent) {
            log.error(u"DeepL returned %1 translations for %2 texts", pub(answered->size()), pub(sent));
            auto refresh = refreshUsage(target, headerUsage);
            co_await std::move(refresh);
            throw TranslationError::providerUnavailable(
                QStringLiteral("DeepL returned %1 translations for %2 texts.").arg(answered->size()).arg(sent));
        }
        translations.append(*answered);
    }
    // The translations are returned only after this request has ended, whether or not it brought a
    // usage.
    auto refresh = refreshUsage(target, headerUsage);
    co_await std::move(refresh);
    co_return translations;
}

// Prefers the usage endpoint and falls back to what the answer headers gave. A CorvaneError is
// logged and not passed on, so it cannot cost the caller finished translations or replace the
// error being reported. With neither source, the previous usage stays in place.
QCoro::Task<void> DeepLTranslationProvider::refreshUsage(Endpoint endpoint, std::optional<DeepLUsage> fromHeaders)
{
    HttpRequest request;
    request.method = "GET";
    request.url = QUrl(endpoint.origin + QStringLiteral("/v2/usage"));
    request.setHeader("Authorization", "DeepL-Auth-Key " + endpoint.key.toUtf8());
    request.timeout = kRequestTimeout;
    std::optional<DeepLUsage> usage;
    try {
        auto send = m_session->send(request);
        const HttpResponse response = co_await std::move(send);
        if (response.status && *response.status >= 200 && *response.status <= 299)
            usage = DeepLUsage::fromUsageResponse(response.body, response.header("X-DeepL-Subscription-Type"),
                                                  endpoint.freeHost, QDateTime::currentDateTimeUtc());
        if (!usage)
            m_log.notice(u"DeepL usage endpoint gave no usage (status %1); using the answer's headers.",
                         pub(response.status.value_or(0)));
    } catch (const CorvaneError &error) {
        m_log.notice(u"DeepL usage request failed: %1", pub(error.message()));
    }
    if (!usage)
        usage = fromHeaders;
    if (usage)
        setUsage(*usage);
}

void DeepLTranslationProvider::setUsage(const DeepLUsage &usage)
{
    // The live value and the stored one are updated together so that they agree.
    m_liveUsage = usage;
    m_userDefaults.setValue(TranslationSettings::deepLUsage, usage.storedJson());
}

} // namespace Corvane
