/*
 * Runs update checks from a single-shot timer or on request and records their outcome. checkNow()
 * lets one check run at a time, keeps the result in m_lastAttempt, announces a newer release and
 * then emits checkFinished, which a request made during a check waits for. plan() derives the next
 * due time from the settings, and the timer's handler arms the timer again while a check stays
 * planned. The coroutines can outlive the scheduler, so they hold a QPointer and test it after a
 * suspension before touching members.
 */
#include "Corvane/App/UpdateCheckScheduler.h"

#include "Corvane/App/AppSettings.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/UserDefaults.h"
#include "Platform/Updates/UpdateAbortReporter.h"
#include "Platform/Updates/UpdateCheckError.h"

#include "Platform/SignalOnce.h"


#include <algorithm>

namespace Corvane {

UpdateCheckScheduler::UpdateCheckScheduler(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_log(Logger::make(QStringLiteral("AppUpdater")))
{
    m_timer.setSingleShot(true);
    // The handler is static and works through a QPointer, because the scheduler may be destroyed
    // while the check is awaited.
    connect(&m_timer, &QTimer::timeout, this, [this] { runScheduledCheck(QPointer<UpdateCheckScheduler>(this)); });
}

UpdateCheckScheduler::~UpdateCheckScheduler() = default;

std::chrono::seconds UpdateCheckScheduler::interval() const
{
    // A stored 60, zero or a negative number gives 3600 seconds; 7200 stays 7200.
    return std::max(kShortestInterval,
                    std::chrono::seconds(m_deps.defaults.value(AppSettings::updatesCheckIntervalSeconds)));
}

void UpdateCheckScheduler::start()
{
    if (m_started)
        return;
    m_started = true;
    // The time of the last check is not among these names, so the success attempt() stores does
    // not plan again by itself.
    m_settingsConnection = connect(&m_deps.defaults, &UserDefaults::changed, this, [this](const QString &name) {
        if (name == AppSettings::updatesAutomaticChecks.name() || name == AppSettings::updatesAppcastURL.name()
            || name == AppSettings::updatesCheckIntervalSeconds.name())
            plan();
    });
    plan();
}

void UpdateCheckScheduler::stop()
{
    // A check already under way is not cancelled; with the flag and the planned time cleared, it
    // does not arm the timer when it ends.
    m_started = false;
    disconnect(m_settingsConnection);
    m_timer.stop();
    m_nextCheckAt.reset();
}

void UpdateCheckScheduler::plan()
{
    // The old plan is dropped first, so that each early return below leaves no timer running and
    // no planned time.
    m_timer.stop();
    m_nextCheckAt.reset();
    if (!m_started)
        return;
    if (!m_deps.defaults.value(AppSettings::updatesAutomaticChecks)) {
        m_log.info(u"Automatic update checks are off");
        return;
    }
    if (m_deps.defaults.value(AppSettings::updatesAppcastURL).trimmed().isEmpty()) {
        m_log.info(u"No update feed configured; no automatic update checks");
        return;
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime earliest = now.addMSecs(m_deps.startDelay.count());
    // Example with a 30 s start delay and a one-hour interval: a check 10 minutes ago makes the
    // next due in 50 minutes, one two hours ago in 30 seconds. An empty or unreadable time also
    // gives the start delay.
    QDateTime due = earliest;
    const QDateTime last = QDateTime::fromString(m_deps.defaults.value(AppSettings::updatesLastCheckAt), Qt::ISODate);
    // A last check in the future (a clock set back) counts as none.
    if (last.isValid() && last <= now)
        due = std::max(earliest, last.addSecs(interval().count()));
    m_nextCheckAt = due;
    m_timer.start(std::chrono::milliseconds(std::max<qint64>(0, now.msecsTo(due))));
    m_log.info(u"Next update check at %1", pub(due.toString(Qt::ISODate)));
}

QCoro::Task<void> UpdateCheckScheduler::runScheduledCheck(QPointer<UpdateCheckScheduler> self)
{
    auto checking = self->checkNow();
    co_await std::move(checking);
    if (!self)
        co_return;
    // The next one an interval after this attempt, whatever its outcome.
    if (self->m_started && self->m_nextCheckAt) {
        // Reached only while a check is still planned. The timer is single-shot, so without arming
        // it here no further automatic check would follow.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        self->m_nextCheckAt = now.addSecs(self->interval().count());
        self->m_timer.start(std::chrono::milliseconds(now.msecsTo(*self->m_nextCheckAt)));
    }
}

QCoro::Task<UpdateCheckScheduler::Attempt> UpdateCheckScheduler::attempt()
{
    QPointer<UpdateCheckScheduler> self(this);
    Attempt result;
    try {
        auto checking = m_deps.checker.check(QUrl(m_deps.defaults.value(AppSettings::updatesAppcastURL).trimmed()));
        result.newer = (co_await std::move(checking)).newer;
    } catch (const UpdateCheckError &error) {
        result.failure = error;
    }
    // The dependencies are reached through the scheduler, so once it is gone the result is
    // returned unreported.
    if (!self)
        co_return result;
    if (result.failure) {
        m_deps.reporter.reportCheckFailure(*result.failure);
    } else {
        // Written on success only: after a failure plan() still counts from the last time the feed
        // answered.
        m_deps.defaults.setValue(AppSettings::updatesLastCheckAt,
                                 QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
        if (result.newer)
            m_log.info(u"Version %1 is available", pub(result.newer->version.toString()));
        else
            m_log.info(u"The running version is current");
    }
    co_return result;
}

QCoro::Task<void> UpdateCheckScheduler::announce(NotificationRequest request)
{
    if (!m_deps.notifications)
        co_return;
    QPointer<UpdateCheckScheduler> self(this);
    // A posting failure ends here as a log line, so the awaiting check still finishes and emits
    // its signal.
    try {
        auto posting = m_deps.notifications->post(std::move(request));
        co_await std::move(posting);
    } catch (const std::exception &error) {
        if (self)
            m_log.error(u"Update notification not shown: %1", pub(QString::fromUtf8(error.what())));
    }
}

namespace {

NotificationRequest newerReleaseNotice(const AppcastRelease &release)
{
    NotificationRequest request;
    request.category = QStringLiteral("update");
    //% "Corvane %1 is available"
    request.summary = qtTrId("updates.notice.available").arg(release.version.toString());
    request.body = release.title;
    return request;
}

} // namespace

QCoro::Task<std::optional<AppcastRelease>> UpdateCheckScheduler::checkNow()
{
    // No value here means a check is already running, the same answer as for no newer release;
    // checkOnRequest() therefore looks at the flag itself.
    if (m_checking)
        co_return std::nullopt;
    m_checking = true;
    QPointer<UpdateCheckScheduler> self(this);
    auto checking = attempt();
    const Attempt result = co_await std::move(checking);
    if (!self)
        co_return std::nullopt;
    // Flag and result are set before the announcement: a check asked for while the notice is being
    // posted starts afresh, and whoever waits for checkFinished finds the outcome stored.
    m_checking = false;
    m_lastAttempt = result;
    if (result.newer) {
        auto announcing = announce(newerReleaseNotice(*result.newer));
        co_await std::move(announcing);
    }
    if (self)
        Q_EMIT checkFinished();
    co_return result.newer;
}

QCoro::Task<UpdateCheckScheduler::RequestedCheck> UpdateCheckScheduler::checkOnRequest()
{
    QPointer<UpdateCheckScheduler> self(this);
    if (m_checking) {
        // Joins the check under way: its outcome is this request's too.
        co_await signalOnce(this, &UpdateCheckScheduler::checkFinished);
    } else {
        auto checking = checkNow();
        co_await std::move(checking);
    }
    // The outcome starts as failed, so a scheduler destroyed during the check yields failed with
    // no error.
    RequestedCheck requested;
    if (!self)
        co_return requested;
    // Read from the member because checkNow()'s return value does not carry a failure, and copied
    // because another check may overwrite it while the notice is being posted.
    const Attempt result = m_lastAttempt;
    NotificationRequest notice;
    notice.category = QStringLiteral("update");
    if (result.failure) {
        requested.outcome = RequestedCheck::Outcome::failed;
        requested.error = result.failure;
        //% "Corvane could not check for updates"
        notice.summary = qtTrId("updates.notice.failed");
        if (result.failure->code() == UpdateCheckErrorCode::notConfigured)
            //% "No update feed is configured."
            notice.body = qtTrId("updates.notice.notConfigured");
        else
            notice.body = result.failure->message();
    } else if (result.newer) {
        // Announced by the check itself.
        requested.outcome = RequestedCheck::Outcome::newerAvailable;
        requested.release = result.newer;
        co_return requested;
    } else {
        requested.outcome = RequestedCheck::Outcome::upToDate;
        //% "Corvane is up to date"
        notice.summary = qtTrId("updates.notice.upToDate");
        //% "This is the newest version."
        notice.body = qtTrId("updates.notice.upToDate.body");
    }
    auto announcing = announce(std::move(notice));
    co_await std::move(announcing);
    // The automatic schedule counts from a successful check.
    if (self && !result.failure && m_started)
        plan();
    co_return requested;
}

} // namespace Corvane

#include "moc_UpdateCheckScheduler.cpp"
