#include "Recording/Meetings/CallWindowActivityMonitor.h"

#include "Platform/BootClock/BootClock.h"
#include "Recording/Meetings/MeetingProcessDetector.h"
#include "Recording/Meetings/MeetingProcessWindowTitleMatcher.h"

#include <algorithm>

namespace Corvane {

namespace {

QStringList defaultWatchList()
{
    QStringList ids;
    for (const auto &[bundleID, platform] : MeetingProcessDetector::platformByBundleID()) {
        if (bundleID != MeetingProcessDetector::meetWebBundleID)
            ids.append(bundleID);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

CallWindowActivityMonitor::CallWindowActivityMonitor(std::shared_ptr<MeetingWindowTitleReader> titleReader,
                                                     std::chrono::milliseconds pollInterval,
                                                     std::optional<QStringList> watchedBundleIDs)
    : m_reader(std::move(titleReader))
    , m_interval(pollInterval)
    , m_watched(watchedBundleIDs ? *watchedBundleIDs : defaultWatchList())
    , m_log(Logger::make(QStringLiteral("CallWindowActivityMonitor")))
{
}

CallWindowActivityMonitor::~CallWindowActivityMonitor()
{
    cancelPolling();
    m_events.finish();
}

void CallWindowActivityMonitor::cancelPolling()
{
    if (m_pollCancel) {
        m_pollCancel->cancel();
        m_pollCancel.reset();
    }
}

QCoro::Task<void> CallWindowActivityMonitor::start()
{
    m_started = true;
    m_log.debug(u"CallWindowActivityMonitor started (poll begins on captureDidBegin).");
    co_return;
}

QCoro::Task<void> CallWindowActivityMonitor::stop()
{
    m_started = false;
    cancelPolling();
    m_active.clear();
    m_log.debug(u"CallWindowActivityMonitor stopped.");
    co_return;
}

QCoro::Task<void> CallWindowActivityMonitor::captureDidBegin()
{
    if (!m_started) {
        m_log.debug(u"captureDidBegin() before start() \u2014 ignoring.");
        co_return;
    }
    if (m_pollCancel) {
        m_log.debug(u"captureDidBegin() while already polling \u2014 no-op.");
        co_return;
    }
    m_active.clear();
    m_log.info(u"captureDidBegin() \u2014 polling %1 meeting bundles for call-window disappearance.",
               pub(m_watched.size()));
    m_pollCancel.emplace();
    pollLoop(QPointer(this), m_reader, m_interval, m_watched, m_pollCancel->token());
}

QCoro::Task<void> CallWindowActivityMonitor::captureDidEnd()
{
    cancelPolling();
    m_active.clear();
    m_log.debug(u"captureDidEnd() \u2014 poll cancelled.");
    co_return;
}

QCoro::Task<void> CallWindowActivityMonitor::pollLoop(QPointer<CallWindowActivityMonitor> self,
                                                      std::shared_ptr<MeetingWindowTitleReader> titleReader,
                                                      std::chrono::milliseconds interval, QStringList watched,
                                                      CancellationToken token)
{
    while (!token.isCancelled()) {
        bool slept = true;
        try {
            co_await BootClock::sleepFor(std::chrono::duration_cast<std::chrono::milliseconds>(interval), token);
        } catch (const CancelledError &) {
            slept = false;
        }
        if (!slept || token.isCancelled() || !self)
            co_return;
        auto polling = self->poll(titleReader, watched);
        co_await std::move(polling);
    }
}

QCoro::Task<bool> CallWindowActivityMonitor::pollOnce()
{
    return poll(m_reader, m_watched);
}

QCoro::Task<bool> CallWindowActivityMonitor::poll(std::shared_ptr<MeetingWindowTitleReader> titleReader,
                                                  QStringList watchedBundleIDs)
{
    QPointer<CallWindowActivityMonitor> self(this);
    QSet<QString> showingCall;
    for (const QString &bundleID : watchedBundleIDs) {
        const std::optional<QString> platform = MeetingProcessDetector::platform(bundleID);
        if (!platform)
            continue;
        auto reading = titleReader->readTitles(bundleID);
        const QStringList titles = co_await std::move(reading);
        if (std::any_of(titles.begin(), titles.end(), [&](const QString &title) {
                return MeetingProcessWindowTitleMatcher::matches(title, *platform);
            }))
            showingCall.insert(bundleID);
    }
    if (!self)
        co_return false;
    QStringList disappeared;
    for (const QString &bundleID : std::as_const(m_active)) {
        if (!showingCall.contains(bundleID))
            disappeared.append(bundleID);
    }
    m_active = showingCall;
    if (disappeared.isEmpty())
        co_return false;
    std::sort(disappeared.begin(), disappeared.end());
    m_log.info(u"Call window disappeared for [%1] \u2014 emitting becameInactive.",
               pub(disappeared.join(QStringLiteral(", "))));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QString &bundleID : std::as_const(disappeared))
        m_events.send(MicActivityEvent::becameInactive(now, bundleID));
    co_return true;
}

} // namespace Corvane

#include "moc_CallWindowActivityMonitor.cpp"
