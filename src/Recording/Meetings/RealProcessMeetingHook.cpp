#include "Recording/Meetings/RealProcessMeetingHook.h"

#include "Platform/BootClock/BootClock.h"
#include "Recording/Meetings/MeetingProcessDetector.h"
#include "Recording/Meetings/MeetingProcessWindowTitleMatcher.h"

#include <algorithm>

namespace Corvane {

RealProcessMeetingHook::RealProcessMeetingHook(StatusProvider titlesReadable,
                                               std::shared_ptr<MeetingWindowTitleReader> titleReader,
                                               MeetingApplicationWatcher *watcher,
                                               std::chrono::milliseconds pollDeadline,
                                               std::chrono::milliseconds pollInterval)
    : m_titlesReadable(std::move(titlesReadable))
    , m_reader(std::move(titleReader))
    , m_watcher(watcher)
    , m_pollDeadline(pollDeadline)
    , m_pollInterval(pollInterval)
    , m_log(Logger::make(QStringLiteral("ProcessMeetingHook")))
{
}

RealProcessMeetingHook::~RealProcessMeetingHook()
{
    for (auto it = m_polls.begin(); it != m_polls.end(); ++it)
        it->cancel();
    m_events.finish();
}

QCoro::Task<void> RealProcessMeetingHook::start()
{
    if (m_running) {
        m_log.debug(u"start() called while already running \u2014 no-op.");
        co_return;
    }
    m_running = true;
    QSet<QString> running;
    if (m_watcher) {
        const QPointer<RealProcessMeetingHook> self(this);
        m_connections.append(
            connect(m_watcher, &MeetingApplicationWatcher::launched, this, [self](const QString &bundleID) {
                if (self)
                    self->handleLaunch(bundleID);
            }));
        m_connections.append(
            connect(m_watcher, &MeetingApplicationWatcher::terminated, this, [self](const QString &bundleID) {
                if (self)
                    self->handleTerminate(bundleID);
            }));
        auto starting = m_watcher->start();
        running = co_await std::move(starting);
        if (!m_running)
            co_return; // stopped while the starting point was read
    }
    // What runs already: browsers get their Meet poll, and meeting
    // applications are polled as if just launched, so a call that is already
    // in progress is still noticed.
    QStringList ids(running.begin(), running.end());
    std::sort(ids.begin(), ids.end());
    for (const QString &bundleID : std::as_const(ids)) {
        auto handling = handleLaunch(bundleID);
        co_await std::move(handling);
    }
    m_log.info(u"Process meeting hook started.");
}

QCoro::Task<void> RealProcessMeetingHook::stop()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (m_watcher && m_running)
        m_watcher->stop();
    m_running = false;
    for (auto it = m_polls.begin(); it != m_polls.end(); ++it)
        it->cancel();
    m_polls.clear();
    m_emitted.clear();
    m_log.debug(u"Process meeting hook stopped.");
    co_return;
}

QCoro::Task<void> RealProcessMeetingHook::handleLaunch(QString bundleID)
{
    if (bundleID.isEmpty())
        co_return;
    if (MeetingProcessDetector::isBrowser(bundleID)) {
        auto polling = startMeetBrowserPoll(bundleID);
        co_await std::move(polling);
        co_return;
    }
    const std::optional<QString> platform = MeetingProcessDetector::platform(bundleID);
    if (!platform || bundleID == MeetingProcessDetector::meetWebBundleID)
        co_return;
    if (m_emitted.contains(bundleID) || m_polls.contains(bundleID))
        co_return;
    QPointer<RealProcessMeetingHook> self(this);
    auto asking = m_titlesReadable();
    const bool readable = co_await std::move(asking);
    if (!self)
        co_return;
    if (!readable) {
        m_log.debug(u"Skipping process launch %1 \u2014 window titles cannot be read.", pub(bundleID));
        co_return;
    }
    // Re-check: another launch notice may have started a poll meanwhile.
    if (!m_running || m_emitted.contains(bundleID) || m_polls.contains(bundleID))
        co_return;
    CancellationSource &source = m_polls[bundleID];
    applicationPoll(self, bundleID, *platform, m_reader, m_pollInterval, m_pollDeadline, source.token());
}

QCoro::Task<void> RealProcessMeetingHook::applicationPoll(QPointer<RealProcessMeetingHook> self, QString bundleID,
                                                          QString platform,
                                                          std::shared_ptr<MeetingWindowTitleReader> reader,
                                                          std::chrono::milliseconds interval,
                                                          std::chrono::milliseconds deadline, CancellationToken token)
{
    const std::chrono::nanoseconds started = BootClock::now();
    while (!token.isCancelled()) {
        bool slept = true;
        try {
            co_await BootClock::sleepFor(std::chrono::duration_cast<std::chrono::milliseconds>(interval), token);
        } catch (const CancelledError &) {
            slept = false;
        }
        if (!slept || token.isCancelled())
            co_return;
        auto reading = reader->readTitles(bundleID);
        const QStringList titles = co_await std::move(reading);
        if (token.isCancelled())
            co_return;
        const bool call = std::any_of(titles.begin(), titles.end(), [&](const QString &title) {
            return MeetingProcessWindowTitleMatcher::matches(title, platform);
        });
        if (call) {
            if (!self)
                co_return;
            auto emitting = self->emitDetected(bundleID, platform);
            co_await std::move(emitting);
            co_return;
        }
        if (BootClock::now() - started >= deadline) {
            if (self)
                self->dropPoll(bundleID, QStringLiteral("deadline elapsed without meeting-indicating window title"));
            co_return;
        }
    }
}

QCoro::Task<void> RealProcessMeetingHook::emitDetected(QString bundleID, QString platform)
{
    if (m_emitted.contains(bundleID)) {
        m_polls.remove(bundleID);
        co_return;
    }
    QPointer<RealProcessMeetingHook> self(this);
    auto asking = m_titlesReadable();
    const bool readable = co_await std::move(asking);
    if (!self)
        co_return;
    if (!readable) {
        m_log.debug(u"Skipping emit for %1 \u2014 window titles no longer readable.", pub(bundleID));
        m_polls.remove(bundleID);
        co_return;
    }
    // The application may have quit, or the hook stopped, while we asked.
    if (!m_polls.contains(bundleID) || m_emitted.contains(bundleID))
        co_return;
    m_emitted.insert(bundleID);
    m_log.info(u"Process meeting detected (title-matched): %1 platform=%2", pub(bundleID), pub(platform));
    m_events.send(MeetingDetected{bundleID, platform, QDateTime::currentDateTimeUtc()});
    m_polls.remove(bundleID);
}

void RealProcessMeetingHook::dropPoll(const QString &bundleID, const QString &reason)
{
    m_polls.remove(bundleID);
    m_log.info(u"Process meeting hook dropped %1: %2", pub(bundleID), pub(reason));
}

QCoro::Task<void> RealProcessMeetingHook::startMeetBrowserPoll(QString browserBundleID)
{
    if (m_polls.contains(browserBundleID) || m_emitted.contains(MeetingProcessDetector::meetWebBundleID))
        co_return;
    QPointer<RealProcessMeetingHook> self(this);
    auto asking = m_titlesReadable();
    const bool readable = co_await std::move(asking);
    if (!self)
        co_return;
    if (!readable) {
        m_log.debug(u"Skipping Meet browser poll for %1 \u2014 window titles cannot be read.", pub(browserBundleID));
        co_return;
    }
    if (!m_running || m_polls.contains(browserBundleID) || m_emitted.contains(MeetingProcessDetector::meetWebBundleID))
        co_return;
    CancellationSource &source = m_polls[browserBundleID];
    browserPoll(self, browserBundleID, m_reader, m_pollInterval, source.token());
}

QCoro::Task<void> RealProcessMeetingHook::browserPoll(QPointer<RealProcessMeetingHook> self, QString browserBundleID,
                                                      std::shared_ptr<MeetingWindowTitleReader> reader,
                                                      std::chrono::milliseconds interval, CancellationToken token)
{
    while (!token.isCancelled()) {
        bool slept = true;
        try {
            co_await BootClock::sleepFor(std::chrono::duration_cast<std::chrono::milliseconds>(interval), token);
        } catch (const CancelledError &) {
            slept = false;
        }
        if (!slept || token.isCancelled())
            co_return;
        auto reading = reader->readTitles(browserBundleID);
        const QStringList titles = co_await std::move(reading);
        if (token.isCancelled())
            co_return;
        if (std::any_of(titles.begin(), titles.end(), &MeetingProcessWindowTitleMatcher::matchesMeet)) {
            if (!self)
                co_return;
            auto emitting = self->emitMeetDetected(browserBundleID);
            co_await std::move(emitting);
            co_return;
        }
    }
}

QCoro::Task<void> RealProcessMeetingHook::emitMeetDetected(QString browserBundleID)
{
    const QString &meet = MeetingProcessDetector::meetWebBundleID;
    if (m_emitted.contains(meet)) {
        m_polls.remove(browserBundleID);
        co_return;
    }
    QPointer<RealProcessMeetingHook> self(this);
    auto asking = m_titlesReadable();
    const bool readable = co_await std::move(asking);
    if (!self)
        co_return;
    if (!readable) {
        m_log.debug(u"Skipping Meet emit (%1) \u2014 window titles no longer readable.", pub(browserBundleID));
        m_polls.remove(browserBundleID);
        co_return;
    }
    if (!m_polls.contains(browserBundleID) || m_emitted.contains(meet))
        co_return;
    m_emitted.insert(meet);
    m_log.info(u"Process meeting detected (browser title match): browser=%1 synthetic=%2", pub(browserBundleID),
               pub(meet));
    m_events.send(MeetingDetected{meet, QStringLiteral("meet"), QDateTime::currentDateTimeUtc()});
    m_polls.remove(browserBundleID);
}

void RealProcessMeetingHook::cancelPoll(const QString &bundleID)
{
    auto it = m_polls.find(bundleID);
    if (it == m_polls.end())
        return;
    it->cancel();
    m_polls.erase(it);
}

QCoro::Task<void> RealProcessMeetingHook::handleTerminate(QString bundleID)
{
    if (bundleID.isEmpty())
        co_return;
    if (MeetingProcessDetector::isBrowser(bundleID)) {
        cancelPoll(bundleID);
        m_emitted.remove(MeetingProcessDetector::meetWebBundleID);
        m_log.debug(u"Browser terminated, Meet poll cancelled: %1", pub(bundleID));
        co_return;
    }
    if (!MeetingProcessDetector::platform(bundleID) || bundleID == MeetingProcessDetector::meetWebBundleID)
        co_return;
    cancelPoll(bundleID);
    m_emitted.remove(bundleID);
    m_events.send(MeetingProcessTerminated{bundleID, QDateTime::currentDateTimeUtc()});
    m_log.debug(u"Process terminated, dedup entry cleared: %1", pub(bundleID));
}

} // namespace Corvane

#include "moc_RealProcessMeetingHook.cpp"
