/*
 * Probes local model servers over HTTP, remembers the latest result per configuration and sends
 * each one as an event. start() launches poll(), which alternates a pass of pollOnce() with a
 * sleep until it is cancelled, while refresh() runs a single pass beside that loop. These
 * coroutines can outlive the checker, so after a wait they consult the shared Alive marker before
 * they touch a member.
 */
#include "Integrations/LanguageModels/Health/LocalLLMHealthChecker.h"

#include "Integrations/LanguageModels/Config/BaseURL.h"
#include "Integrations/LanguageModels/LocalServer/LocalServerFailure.h"
#include "Platform/CancellableSleep.h"
#include "Platform/Http/HttpSession.h"

namespace Corvane {

// The checker is the lasting owner of the Alive marker; coroutines get weak pointers, so an
// expired marker means the checker is gone.
LocalLLMHealthChecker::LocalLLMHealthChecker(std::shared_ptr<HttpSession> session,
                                             LocalLLMHealthPollingConfig pollingConfig)
    : m_pollingConfig(pollingConfig)
    , m_session(std::move(session))
    , m_alive(std::make_shared<Alive>(Alive{this}))
    , m_logger(Logger::make(QStringLiteral("LocalLLMHealthChecker")))
{
}

LocalLLMHealthChecker::~LocalLLMHealthChecker()
{
    // stop() ends the loop but not a pass begun by refresh(). Dropping the marker covers that one
    // too: when its probe returns, it finds the marker expired and leaves the members alone.
    stop();
    m_alive.reset();
    m_events.finish();
}

LocalHealthStatus LocalLLMHealthChecker::status(const QUuid &configID) const
{
    // Results survive stop() and start(), so a configuration that is no longer polled keeps
    // reporting its last status.
    return m_lastKnown.value(configID, LocalHealth::Unknown{});
}

// Gives nullopt when there is nothing to ask, which probe() reports as Down with "invalid base
// URL".
std::optional<QUrl> LocalLLMHealthChecker::probeURL(const LocalConfigSnapshot &snapshot)
{
    if (!snapshot.kind)
        return std::nullopt;
    // A blank address is no address: it would otherwise form a relative URL
    // that never answers.
    const std::optional<QString> typed = snapshot.baseURL && !snapshot.baseURL->trimmed().isEmpty()
        ? std::optional(snapshot.baseURL->trimmed())
        : std::nullopt;
    switch (*snapshot.kind) {
    case ProviderKind::ollama:
        return BaseURL::join(typed.value_or(QStringLiteral("http://localhost:11434")), QStringLiteral("/api/tags"));
    case ProviderKind::lmStudio:
        return BaseURL::join(typed.value_or(QStringLiteral("http://localhost:1234/v1")), QStringLiteral("/models"));
    case ProviderKind::custom:
        // A custom server has no default address to fall back on, unlike the two kinds above.
        if (!typed)
            return std::nullopt;
        return BaseURL::join(*typed, QStringLiteral("/models"));
    default:
        return std::nullopt;
    }
}

QList<LocalConfigSnapshot> LocalLLMHealthChecker::localOnly(const QList<LocalConfigSnapshot> &snapshots)
{
    QList<LocalConfigSnapshot> local;
    for (const LocalConfigSnapshot &snapshot : snapshots) {
        // An absent kind equals none of the three, so such snapshots drop out here. A custom entry
        // without an address stays in and is reported as down.
        if (snapshot.kind == ProviderKind::ollama || snapshot.kind == ProviderKind::lmStudio
            || snapshot.kind == ProviderKind::custom)
            local.append(snapshot);
    }
    return local;
}

void LocalLLMHealthChecker::start(QList<LocalConfigSnapshot> snapshots)
{
    // Comes before the check for an empty list, so starting with no local configuration also ends
    // the previous polling.
    stop();
    QList<LocalConfigSnapshot> local = localOnly(snapshots);
    if (local.isEmpty()) {
        m_logger.debug(u"No local snapshots to poll; idle.");
        return;
    }
    m_polling = std::make_shared<CancellationSource>();
    // The task handle is dropped and the loop runs on by itself; from here on, the token and the
    // weak marker are what end it.
    poll(m_alive, std::move(local), m_pollingConfig.tickInterval, m_polling->token());
}

void LocalLLMHealthChecker::stop()
{
    // The exchange leaves null behind, so repeated calls do nothing. It does not wait for a probe
    // in progress.
    if (const auto polling = std::exchange(m_polling, nullptr))
        polling->cancel();
}

QCoro::Task<void> LocalLLMHealthChecker::poll(std::weak_ptr<Alive> alive, QList<LocalConfigSnapshot> snapshots,
                                              std::chrono::milliseconds tick, CancellationToken token)
{
    while (!token.isCancelled()) {
        LocalLLMHealthChecker *checker = nullptr;
        if (const auto held = alive.lock())
            checker = held->checker;
        if (!checker)
            co_return;
        // Not held across the pass: a checker released meanwhile ends it.
        auto passing = checker->pollOnce(snapshots, token);
        co_await std::move(passing);
        try {
            // The pause counts from the end of a pass: with a 30 s tick and a pass of 2 s, passes
            // start about 32 s apart.
            auto sleeping = cancellableSleep(tick, token);
            co_await std::move(sleeping);
        } catch (const CancelledError &) {
            co_return;
        }
    }
}

QCoro::Task<void> LocalLLMHealthChecker::refresh(QList<LocalConfigSnapshot> snapshots)
{
    // The empty token is not tied to m_polling, so stop() does not cut this pass short.
    auto passing = pollOnce(localOnly(snapshots), {});
    co_await std::move(passing);
}

QCoro::Task<void> LocalLLMHealthChecker::pollOnce(QList<LocalConfigSnapshot> snapshots, CancellationToken token)
{
    // Copied before the first wait, because m_alive itself could not be read once the checker is
    // destroyed.
    const std::weak_ptr<Alive> alive = m_alive;
    // Servers are asked one after another, so a slow one delays those behind it: three that each
    // take 5 s to time out make a pass of 15 s.
    for (const LocalConfigSnapshot &snapshot : snapshots) {
        if (token.isCancelled())
            co_return;
        auto probing = probe(snapshot, token);
        const LocalHealthStatus result = co_await std::move(probing);
        // Checks the checker's life, not the token: a probe cancelled by stop() is still recorded,
        // as Down with "cancelled", and the loop ends at the next check.
        if (alive.expired())
            co_return;
        m_lastKnown.insert(snapshot.id, result);
        m_events.send(LocalHealthEvent{snapshot.id, result});
    }
}

QCoro::Task<LocalHealthStatus> LocalLLMHealthChecker::probe(LocalConfigSnapshot snapshot, CancellationToken token)
{
    const std::optional<QUrl> url = probeURL(snapshot);
    if (!url)
        co_return LocalHealth::Down{QStringLiteral("invalid base URL")};
    HttpRequest request;
    request.url = *url;
    request.method = "GET";
    request.timeout = m_pollingConfig.requestTimeout;
    // The local copy keeps the session alive during the request, and nothing after the await reads
    // a member, so the probe can finish without its checker.
    const std::shared_ptr<HttpSession> session = m_session;

    std::optional<HttpResponse> response;
    std::exception_ptr failure;
    try {
        auto sending = session->send(request, token);
        // Cancellation is caught apart from other exceptions so that it is not described as an
        // unreachable server.
        response = co_await std::move(sending);
    } catch (const CancelledError &) {
        co_return LocalHealth::Down{QStringLiteral("cancelled")};
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return LocalHealth::Down{LocalServerFailure::unreachableReason(failure)};
    // A response is certain to be present here, since both failure routes have already returned;
    // its status may still be absent.
    if (!response->status)
        co_return LocalHealth::Down{QStringLiteral("non-HTTP response")};
    // Both bounds belong to success: 200 and 299 are up, while 404 gives "HTTP 404".
    if (*response->status >= 200 && *response->status <= 299)
        co_return LocalHealth::Up{};
    co_return LocalHealth::Down{QStringLiteral("HTTP %1").arg(*response->status)};
}

} // namespace Corvane
