/*
 * Serves a server's model names from memory or asks for them again. fetchAvailableModels() looks
 * in the cache, and on a miss fetchTags() sends the request and parseTagsResponse() checks the
 * reply. The result is stored only after both succeed, since an exception from either skips the
 * insert.
 */
#include "Integrations/LanguageModels/LocalServer/OllamaModelDiscovery.h"

#include "Integrations/LanguageModels/Config/OllamaEndpoints.h"
#include "Integrations/LanguageModels/LocalServer/LocalServerFailure.h"
#include "Platform/Http/HttpSession.h"
#include "Platform/ValueCoding.h"

#include <algorithm>

namespace Corvane {

// An empty `now` is replaced by the system's UTC time, so m_now can be called without a check;
// calling an empty std::function would throw.
OllamaModelDiscovery::OllamaModelDiscovery(std::shared_ptr<HttpSession> session, std::chrono::milliseconds cacheTTL,
                                           std::chrono::milliseconds requestTimeout, Clock now)
    : m_session(std::move(session))
    , m_cacheTTL(cacheTTL)
    , m_requestTimeout(requestTimeout)
    , m_now(now ? std::move(now) : Clock([] { return QDateTime::currentDateTimeUtc(); }))
{
}

QString OllamaModelDiscovery::cacheKey(const QString &baseURL)
{
    // "HOST/" and "host" share the key "host". Only one slash goes, so "HOST//" becomes "host/", a
    // different key.
    QString key = baseURL;
    if (key.endsWith(QLatin1Char('/')))
        key.chop(1);
    return key.toLower();
}

QCoro::Task<QStringList> OllamaModelDiscovery::fetchAvailableModels(QString baseURL, bool forceRefresh)
{
    const QString key = cacheKey(baseURL);
    if (!forceRefresh) {
        // The iterator is used up before the first co_await. It must not be kept across one,
        // because another call may change m_cache while this one is suspended. An entry that
        // expires exactly now already counts as stale.
        const auto entry = m_cache.constFind(key);
        if (entry != m_cache.constEnd() && entry->expiresAt > m_now())
            co_return entry->models;
    }
    auto fetching = fetchTags(baseURL);
    QStringList models = co_await std::move(fetching);
    // The lifetime is cut to whole seconds: 1500 ms keeps an entry for 1 s, and anything under
    // 1000 ms stores one that is already stale. It is counted from the arrival of the reply, not
    // from the request.
    const auto wholeSeconds = std::chrono::duration_cast<std::chrono::seconds>(m_cacheTTL);
    m_cache.insert(key, CacheEntry{models, m_now().addSecs(wholeSeconds.count())});
    co_return models;
}

void OllamaModelDiscovery::invalidate(const QString &baseURL)
{
    m_cache.remove(cacheKey(baseURL));
}

void OllamaModelDiscovery::invalidateAll()
{
    m_cache.clear();
}

QCoro::Task<QStringList> OllamaModelDiscovery::fetchTags(QString baseURL)
{
    // A base that gives no URL is reported as unreachable before anything is sent.
    const std::optional<QUrl> url = OllamaEndpoints::tagsURL(baseURL);
    if (!url)
        throw OllamaDiscoveryError::unreachable(QStringLiteral("invalid base URL"));
    HttpRequest request;
    request.url = *url;
    request.method = "GET";
    request.timeout = m_requestTimeout;

    std::optional<HttpResponse> response;
    std::exception_ptr failure;
    try {
        auto sending = m_session->send(request);
        response = co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    // Past this check `response` holds a value, because the only way to leave it empty is an
    // exception from the send.
    if (failure)
        throw OllamaDiscoveryError::unreachable(LocalServerFailure::unreachableReason(failure));
    if (!response->status)
        throw OllamaDiscoveryError::malformedResponse(QStringLiteral("non-HTTP response"));
    if (*response->status < 200 || *response->status > 299)
        throw OllamaDiscoveryError::httpStatus(*response->status);
    co_return parseTagsResponse(response->body);
}

QStringList OllamaModelDiscovery::parseTagsResponse(const QByteArray &body)
{
    Json json;
    try {
        json = parseJson(body);
    } catch (const std::exception &error) {
        throw OllamaDiscoveryError::malformedResponse(
            QStringLiteral("body not JSON (%1)").arg(QString::fromUtf8(error.what())));
    }
    if (!json.is_object())
        throw OllamaDiscoveryError::malformedResponse(QStringLiteral("body not an object"));
    const auto models = json.find("models");
    // One entry that is not an object rejects the whole list, while an object without a text
    // "name" is merely skipped below. An empty array is valid and gives an empty list.
    const bool isList = models != json.end() && models->is_array()
        && std::all_of(models->begin(), models->end(), [](const Json &entry) { return entry.is_object(); });
    if (!isList)
        throw OllamaDiscoveryError::malformedResponse(QStringLiteral("missing `models` array"));
    QStringList names;
    for (const Json &entry : *models) {
        const auto name = entry.find("name");
        if (name != entry.end() && name->is_string())
            names.append(QString::fromStdString(name->get<std::string>()));
    }
    return names;
}

} // namespace Corvane
