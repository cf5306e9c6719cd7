#pragma once

// Reads the update feed by itself: once the stored interval
// ("updates.checkIntervalSeconds", at least one hour) has passed since the
// feed last answered ("updates.lastCheckAt"; never: at once, after the short
// start delay), then every interval, for as long as "updates.automaticChecks"
// is on and a feed address is configured. A change of any of these settings
// plans the next check again. A newer release is logged and, when there is a
// notification centre, announced; a failed check is reported as an aborted
// update (one error log line and one "error_occurred" event) and tried again
// one interval later. Nothing is downloaded or installed. Main thread.

#include "Platform/Logging/Logger.h"
#include "Platform/Updates/AppcastUpdateChecker.h"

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

Q_SIGNALS:
    void checkFinished();

private:
    void plan();
    static QCoro::Task<void> runScheduledCheck(QPointer<UpdateCheckScheduler> self);

    Dependencies m_deps;
    bool m_started = false;
    bool m_checking = false;
    QTimer m_timer;
    std::optional<QDateTime> m_nextCheckAt;
    QMetaObject::Connection m_settingsConnection;
    Logger m_log;
};

} // namespace Corvane
