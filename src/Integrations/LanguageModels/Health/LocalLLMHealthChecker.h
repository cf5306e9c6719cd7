#pragma once

// Asks each configured local model server (kinds ollama, lmStudio, custom)
// whether it answers: one GET per server of its model list (ollama
// "<base>/api/tags", default http://localhost:11434; lmStudio
// "<base>/models", default http://localhost:1234/v1; custom "<base>/models",
// no default). An absent or blank base counts as the default; one trailing
// "/" is dropped before the path. Any 2xx answer is up; every failure is down
// with a reason (see LocalHealthStatus). No operation fails.
//
// start() polls the given servers now and then every tickInterval after the
// previous pass ended, until stop() or the next start(). Probes run one
// after another. Every result is remembered per configuration id and sent on
// events() (unbounded, one reader), also when it did not change. stop()
// during a probe ends it: that probe is published as down ("cancelled") and
// no further probe of the pass starts.
//
// Main thread.

#include "Integrations/LanguageModels/Health/LocalConfigSnapshot.h"
#include "Integrations/LanguageModels/Health/LocalHealthStatus.h"
#include "Platform/AsyncChannel.h"
#include "Platform/Cancellation.h"
#include "Platform/Logging/Logger.h"

#include <QHash>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

namespace Corvane {

class HttpSession;

struct LocalLLMHealthPollingConfig
{
    std::chrono::milliseconds tickInterval{30000};
    std::chrono::milliseconds requestTimeout{5000};

    bool operator==(const LocalLLMHealthPollingConfig &) const = default;
};

class LocalLLMHealthChecker
{
public:
    LocalLLMHealthChecker(std::shared_ptr<HttpSession> session, LocalLLMHealthPollingConfig pollingConfig = {});
    ~LocalLLMHealthChecker();

    LocalHealthStatus status(const QUuid &configID) const;
    void start(QList<LocalConfigSnapshot> snapshots);
    void stop();
    bool isPolling() const { return bool(m_polling); }
    // One pass over the local servers among `snapshots` now; the polling loop is untouched.
    QCoro::Task<void> refresh(QList<LocalConfigSnapshot> snapshots);
    QCoro::Task<LocalHealthStatus> probe(LocalConfigSnapshot snapshot, CancellationToken token = {});

    AsyncChannel<LocalHealthEvent> events() const { return m_events; }

    // The probe address, or nothing (down: "invalid base URL").
    static std::optional<QUrl> probeURL(const LocalConfigSnapshot &snapshot);
    static QList<LocalConfigSnapshot> localOnly(const QList<LocalConfigSnapshot> &snapshots);

private:
    struct Alive
    {
        LocalLLMHealthChecker *checker;
    };
    static QCoro::Task<void> poll(std::weak_ptr<Alive> alive, QList<LocalConfigSnapshot> snapshots,
                                  std::chrono::milliseconds tick, CancellationToken token);
    QCoro::Task<void> pollOnce(QList<LocalConfigSnapshot> snapshots, CancellationToken token);

    QHash<QUuid, LocalHealthStatus> m_lastKnown;
    std::shared_ptr<CancellationSource> m_polling;
    LocalLLMHealthPollingConfig m_pollingConfig;
    std::shared_ptr<HttpSession> m_session;
    AsyncChannel<LocalHealthEvent> m_events;
    std::shared_ptr<Alive> m_alive;
    Logger m_logger;
};

} // namespace Corvane
