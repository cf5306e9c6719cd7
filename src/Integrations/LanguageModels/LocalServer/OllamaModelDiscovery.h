#pragma once

// The models a local Ollama server offers: one GET of "<base>/api/tags", the
// "name" of every entry of its "models" array in the server's order. Lists
// are cached per server for a fixed time, judged by the wall clock; the cache
// key is the base with one trailing "/" dropped, lower-cased. Failures
// (OllamaDiscoveryError) are not cached and leave an earlier entry as it was.
// Two concurrent fetches of one server both ask it; the later answer wins.
//
// Main thread. The cache lives as long as the object and never reaches disk.

#include "Integrations/LanguageModels/LocalServer/OllamaDiscoveryError.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

namespace Corvane {

class HttpSession;

class OllamaModelDiscovery
{
public:
    using Clock = std::function<QDateTime()>;

    static constexpr std::chrono::seconds defaultCacheTTL{86400};
    static constexpr std::chrono::milliseconds defaultRequestTimeout{5000};

    // `now` is the wall clock (tests move it); by default the system's.
    OllamaModelDiscovery(std::shared_ptr<HttpSession> session, std::chrono::milliseconds cacheTTL = defaultCacheTTL,
                         std::chrono::milliseconds requestTimeout = defaultRequestTimeout, Clock now = {});

    // The model names; a fresh cache entry answers without a request unless
    // `forceRefresh`. Throws OllamaDiscoveryError.
    QCoro::Task<QStringList> fetchAvailableModels(QString baseURL, bool forceRefresh = false);
    void invalidate(const QString &baseURL);
    void invalidateAll();

    static QString cacheKey(const QString &baseURL);
    // The names of a tags reply; throws OllamaDiscoveryError::malformedResponse.
    static QStringList parseTagsResponse(const QByteArray &body);

private:
    struct CacheEntry
    {
        QStringList models;
        QDateTime expiresAt;
    };

    QCoro::Task<QStringList> fetchTags(QString baseURL);

    QHash<QString, CacheEntry> m_cache;
    std::shared_ptr<HttpSession> m_session;
    std::chrono::milliseconds m_cacheTTL;
    std::chrono::milliseconds m_requestTimeout;
    Clock m_now;
};

} // namespace Corvane
