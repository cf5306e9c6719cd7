#pragma once

// Reads the update feed by itself: once the stored interval
// ("updates.checkIntervalSeconds", at least one hour) has passed since the
// feed last answered ("updates.lastCheckAt"; never: at once, after the short
// start delay), then every interval, for as long as "updates.automaticChecks"
// is on and a feed address is configured. A change of any of these settings
// plans the next check again. A newer release is logged and, when there is a
// notification centre, announced; a failed check is reported as an aborted
// update (one error log line and one "error_occurred" event) and tried again
// one interval later. A check the user asks for (checkOnRequest()) runs at
// once and tells its outcome whatever it is. Nothing is downloaded or
// installed. Main thread.

#include "Platform/Logging/Logger.h"
#include "Platform/Notifications/NotificationRequest.h"
#include "Platform/Updates/AppcastUpdateChecker.h"
#include "Platform/Updates/UpdateCheckError.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

namespace Corvane {

class NotificationCenter;
class UpdateAbortReporter;
class UserDefaults;

class UpdateCheckScheduler : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kShortestInterval{3600};

    struct Dependencies
    {
        UserDefaults &defaults;
        AppcastUpdateChecker &checker;
        UpdateAbortReporter &reporter;
        NotificationCenter *notifications = nullptr; // none: newer releases are only logged
        // How long after start() a check that is already due runs.
        std::chrono::milliseconds startDelay = std::chrono::seconds(30);
    };

    // Everything given must outlive the scheduler.
    explicit UpdateCheckScheduler(Dependencies dependencies, QObject *parent = nullptr);
    ~UpdateCheckScheduler() override;

    void start();
    void stop();

    // When the next automatic check runs; none while checks are off.
    std::optional<QDateTime> nextCheckAt() const { return m_nextCheckAt; }
    // The interval the settings ask for.
    std::chrono::seconds interval() const;

    // One check now (also what the timer runs); reports like an automatic one.
    QCoro::Task<std::optional<AppcastRelease>> checkNow();

    // What a check the user asked for came to.
    struct RequestedCheck
    {
        enum class Outcome { newerAvailable, upToDate, failed };
        Outcome outcome = Outcome::failed;
        std::optional<AppcastRelease> release; // newerAvailable
        std::optional<UpdateCheckError> error; // failed (notConfigured: no feed address)
    };
    // The check behind a "Check for updates" menu item or button: runs now,
    // whether automatic checks are on or not, and joins a check already under
    // way instead of starting a second one. Every outcome is announced when
    // there is a notification centre (a newer release, "up to date", or why
    // it failed); a failure is also reported like an automatic one. After a
    // successful check the automatic schedule counts from it.
    QCoro::Task<RequestedCheck> checkOnRequest();

Q_SIGNALS:
    void checkFinished();

private:
    // One check against the feed: the newer release (none when current), or
    // the error; remembers a success and reports a failure.
    struct Attempt
    {
        std::optional<AppcastRelease> newer;
        std::optional<UpdateCheckError> failure;
    };
    QCoro::Task<Attempt> attempt();
    QCoro::Task<void> announce(NotificationRequest request);
    void plan();
    static QCoro::Task<void> runScheduledCheck(QPointer<UpdateCheckScheduler> self);

    Dependencies m_deps;
    bool m_started = false;
    bool m_checking = false;
    QTimer m_timer;
    std::optional<QDateTime> m_nextCheckAt;
    Attempt m_lastAttempt;
    QMetaObject::Connection m_settingsConnection;
    Logger m_log;
};

} // namespace Corvane
