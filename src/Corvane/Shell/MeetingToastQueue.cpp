/*
 * Moves toasts from a request to the screen and on to the action they lead to. New toasts enter a
 * queue, and presentNext() takes the front one when no toast is active; end toasts may first wait
 * in a delay coroutine, one per meeting. Buttons and countdowns come back with the toast's
 * identifier, which must match the active toast before anything happens. Whatever closes a toast
 * calls hideActive() first and then presentNext(), except dismissAll(), which empties the queue
 * instead.
 */
#include "Corvane/Shell/MeetingToastQueue.h"

#include "Corvane/Shell/MeetingToastPanelHost.h"
#include "Platform/BootClock/BootClock.h"
#include "Platform/CorvaneError.h"

namespace Corvane {

namespace {

// Runs apart from the queue: the request and the logger are held by value, so they last across the
// wait, while the launcher is a reference and must outlive the call. Failures end in the log here,
// since the caller does not await the task.
QCoro::Task<void> launch(MeetingCaptureLauncher &launcher, MeetingCaptureRequest request, Logger log)
{
    // Copied first because the request is moved into the launcher, and both log lines still need
    // the ID.
    const QString sourceID = request.sourceID;
    try {
        auto started = launcher.launchCapture(std::move(request));
        co_await std::move(started);
        log.info(u"startMeetingCapture invoked from toast for sourceID=%1", pub(sourceID));
    } catch (const std::exception &error) {
        log.error(u"startMeetingCapture from toast threw for sourceID=%1: %2", pub(sourceID),
                  pub(errorDescription(error)));
    }
}

// The action is taken by value so that the callable, with what it captured, stays alive in the
// coroutine while its task runs.
QCoro::Task<void> runLifecycle(std::function<QCoro::Task<void>()> action, QString done, Logger log)
{
    auto task = action();
    co_await std::move(task);
    log.info(u"%1", pub(done));
}

} // namespace

MeetingToastQueue::MeetingToastQueue(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_log(Logger::make(QStringLiteral("MeetingToastPresenter")))
{
}

MeetingToastQueue::~MeetingToastQueue()
{
    dismissAll();
}

// The prefix keeps a source and a meeting from sharing an identifier.
QString MeetingToastQueue::identifier(const Toast &toast)
{
    if (const auto *start = std::get_if<StartToast>(&toast))
        return QStringLiteral("start:") + start->sourceID;
    return QStringLiteral("end:") + QString::number(qHash(std::get<EndToast>(toast).meetingID));
}

QString MeetingToastQueue::kindName(const Toast &toast)
{
    return std::holds_alternative<StartToast>(toast) ? QStringLiteral("start") : QStringLiteral("end");
}

void MeetingToastQueue::presentStartToast(const QString &sourceID, const std::optional<QString> &title,
                                          const QString &platform, const std::optional<QDateTime> &scheduledEndAt,
                                          bool autoRecordOnTimeout)
{
    enqueue(StartToast{sourceID, title, platform, scheduledEndAt, autoRecordOnTimeout});
}

void MeetingToastQueue::scheduleEndToast(const PersistentIdentifier &meetingID, const QString &title,
                                         const QDateTime &scheduledStopAt)
{
    // Scheduling again for the same meeting replaces the earlier wait, so a moved stop time gives
    // one delayed notice, not two.
    if (const auto pending = m_pendingEnds.find(meetingID); pending != m_pendingEnds.end()) {
        pending->second.cancel();
        m_pendingEnds.erase(pending);
    }
    const QDateTime now = m_deps.now();
    // With a 60 s lead-in, a stop 300 s away waits 240 s. A stop 30 s away gives -30 s and is
    // shown at once, and one 4 s away is skipped.
    const auto delay = std::chrono::milliseconds(now.msecsTo(scheduledStopAt)) - m_deps.endLeadIn;
    if (delay <= std::chrono::seconds(1)) {
        const double remaining = double(now.msecsTo(scheduledStopAt)) / 1000.0;
        if (remaining > 5.0)
            enqueue(EndToast{meetingID, title, scheduledStopAt});
        else
            m_log.debug(u"Skipping end-toast — scheduled stop too close (%1s)", pub(remaining));
        return;
    }
    // The entry must exist before the coroutine starts, because the coroutine's token comes from
    // it.
    auto [entry, inserted] = m_pendingEnds.try_emplace(meetingID);
    runDelayedEnd(this, delay, EndToast{meetingID, title, scheduledStopAt}, entry->second.token());
    m_log.info(u"Scheduled end-toast in %1s for meeting", pub(double(delay.count()) / 1000.0));
}

// Static, with a weak pointer and values, because the wait can outlast the queue.
QCoro::Task<void> MeetingToastQueue::runDelayedEnd(QPointer<MeetingToastQueue> self, std::chrono::milliseconds delay,
                                                   EndToast toast, CancellationToken token)
{
    try {
        auto sleep = BootClock::sleepFor(delay, token);
        co_await std::move(sleep);
    } catch (const CancelledError &) {
        co_return;
    }
    // Checked again after the wait: the meeting may have been cancelled or the queue destroyed by
    // then, and the lines below use both.
    if (token.isCancelled() || !self)
        co_return;
    // Removed before queueing, so from here on the notice counts as queued or shown and no longer
    // as pending.
    self->m_pendingEnds.erase(toast.meetingID);
    self->enqueue(std::move(toast));
}

// The notice can be in three places: still waiting for its time, in the queue, or on screen. Each
// is cleared in turn, and the next toast is presented if the visible one went.
void MeetingToastQueue::cancelEndToast(const PersistentIdentifier &meetingID)
{
    if (const auto pending = m_pendingEnds.find(meetingID); pending != m_pendingEnds.end()) {
        pending->second.cancel();
        m_pendingEnds.erase(pending);
    }
    std::erase_if(m_queue, [&meetingID](const Toast &toast) {
        const auto *end = std::get_if<EndToast>(&toast);
        return end && end->meetingID == meetingID;
    });
    if (m_active) {
        const auto *end = std::get_if<EndToast>(&m_active->toast);
        if (end && end->meetingID == meetingID) {
            hideActive();
            presentNext();
        }
    }
}

bool MeetingToastQueue::hasPendingStartToast(const QString &sourceID) const
{
    const auto isOffer = [&sourceID](const Toast &toast) {
        const auto *start = std::get_if<StartToast>(&toast);
        return start && start->sourceID == sourceID;
    };
    return (m_active && isOffer(m_active->toast)) || std::any_of(m_queue.begin(), m_queue.end(), isOffer);
}

void MeetingToastQueue::dismissAll()
{
    hideActive();
    m_queue.clear();
    // A cancelled wait returns without touching this map, so cancelling inside the loop does not
    // disturb it.
    for (auto &[meeting, pending] : m_pendingEnds)
        pending.cancel();
    m_pendingEnds.clear();
}

QString MeetingToastQueue::activeIdentifier() const
{
    return m_active ? identifier(m_active->toast) : QString();
}

bool MeetingToastQueue::hasPendingEndPresentation(const PersistentIdentifier &meetingID) const
{
    return m_pendingEnds.contains(meetingID);
}

MeetingToastViewModel *MeetingToastQueue::activeToast() const
{
    return m_active ? m_active->model.get() : nullptr;
}

void MeetingToastQueue::enqueue(Toast toast)
{
    m_queue.push_back(std::move(toast));
    presentNext();
}

void MeetingToastQueue::presentNext()
{
    // This check keeps to one toast at a time; a queued toast waits until hideActive() has cleared
    // the active one.
    if (m_active || m_queue.empty())
        return;
    Toast next = std::move(m_queue.front());
    m_queue.pop_front();
    present(std::move(next));
}

void MeetingToastQueue::present(Toast toast)
{
    MeetingToastViewModel::Content content;
    content.presentedAt = m_deps.now();
    content.timeoutSeconds = double(m_deps.timeout.count()) / 1000.0;
    QSize size = startPanelSize;
    if (const auto *start = std::get_if<StartToast>(&toast)) {
        content.kind = MeetingToastViewModel::Kind::Start;
        content.platform = start->platform;
        content.subtitle = start->title.value_or(QString());
        content.autoRecordOnTimeout = start->autoRecordOnTimeout;
    } else {
        content.kind = MeetingToastViewModel::Kind::End;
        content.title = std::get<EndToast>(toast).title;
        size = endPanelSize;
    }
    // Taken before the toast is moved into m_active, for the callback, the countdown and the log.
    const QString id = identifier(toast);
    auto model = std::make_unique<MeetingToastViewModel>(
        std::move(content), [self = QPointer(this), id](MeetingToastViewModel::Action action) {
            if (self)
                self->onAction(id, action);
        });
    // The active entry is stored before the host is called, since the host gets a reference to its
    // model and the countdown takes its token.
    m_active.emplace(Active{std::move(toast), std::move(model), CancellationSource()});
    m_deps.host.show(*m_active->model, size);
    runCountdown(this, m_deps.timeout, id, m_active->countdown.token());
    m_log.info(u"Presented toast: kind=%1 identifier=%2", pub(kindName(m_active->toast)), pub(id));
}

QCoro::Task<void> MeetingToastQueue::runCountdown(QPointer<MeetingToastQueue> self, std::chrono::milliseconds duration,
                                                  QString identifier, CancellationToken token)
{
    try {
        auto sleep = BootClock::sleepFor(duration, token);
        co_await std::move(sleep);
    } catch (const CancelledError &) {
        co_return;
    }
    if (token.isCancelled() || !self)
        co_return;
    self->countdownElapsed(identifier);
}

void MeetingToastQueue::hideActive()
{
    if (!m_active)
        return;
    // The countdown stops first, then the panel goes while its model still exists, and the model
    // is given up last.
    m_active->countdown.cancel();
    m_deps.host.hide();
    // The model may be the sender of the action being handled.
    m_active->model.release()->deleteLater();
    m_active.reset();
}

void MeetingToastQueue::countdownElapsed(const QString &id)
{
    if (!m_active || identifier(m_active->toast) != id)
        return;
    // An automatic start takes the same path as the Start button, so the toast is hidden and the
    // next one presented there.
    if (const auto *start = std::get_if<StartToast>(&m_active->toast); start && start->autoRecordOnTimeout) {
        m_log.info(u"Toast countdown elapsed; recording starts automatically: identifier=%1", pub(id));
        onAction(id, MeetingToastViewModel::Action::Start);
        return;
    }
    m_log.info(u"Toast auto-dismissed: kind=%1 identifier=%2", pub(kindName(m_active->toast)), pub(id));
    hideActive();
    presentNext();
}

void MeetingToastQueue::onAction(const QString &id, MeetingToastViewModel::Action action)
{
    if (!m_active || identifier(m_active->toast) != id)
        return;
    // A copy, because hideActive() destroys the active entry while the toast is still needed
    // below.
    const Toast toast = m_active->toast;
    const bool isStart = std::holds_alternative<StartToast>(toast);
    using Action = MeetingToastViewModel::Action;
    switch (action) {
    case Action::Dismiss:
        m_log.info(u"User dismissed toast: kind=%1 identifier=%2", pub(kindName(toast)), pub(id));
        hideActive();
        break;
    case Action::Start:
        // An action that does not fit the toast's kind leaves it on screen with its countdown
        // running.
        if (!isStart)
            return;
        hideActive();
        startCapture(std::get<StartToast>(toast));
        break;
    case Action::Extend:
    case Action::Stop:
        if (isStart)
            return;
        hideActive();
        // Without the matching lifecycle function the toast just closes. The 300 is in seconds,
        // the five minutes named in the log text.
        if (action == Action::Extend && m_deps.extendCapture)
            runLifecycle([extend = m_deps.extendCapture] { return extend(300); },
                         QStringLiteral("Extend 5 min invoked from end-toast"), m_log);
        else if (action == Action::Stop && m_deps.stopCapture)
            runLifecycle(m_deps.stopCapture, QStringLiteral("Stop now invoked from end-toast"), m_log);
        break;
    }
    presentNext();
}

void MeetingToastQueue::startCapture(const StartToast &toast)
{
    MeetingCaptureRequest request;
    request.sourceID = toast.sourceID;
    // The platform's display name stands in when the title is absent; a title that is present but
    // empty is kept.
    request.title = toast.title ? *toast.title : meetingPlatformDisplayName(toast.platform);
    request.platform = toast.platform;
    request.endAt = toast.scheduledEndAt;
    launch(m_deps.launcher, std::move(request), m_log);
}

} // namespace Corvane

#include "moc_MeetingToastQueue.cpp"
