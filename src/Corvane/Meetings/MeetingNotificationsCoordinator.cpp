#include "Corvane/Meetings/MeetingNotificationsCoordinator.h"

#include "Corvane/Meetings/DetectedCallsList.h"
#include "Corvane/Meetings/MeetingCaptureLauncher.h"
#include "Corvane/Meetings/MeetingNotificationContent.h"
#include "Corvane/Meetings/MeetingNotificationIdentifier.h"
#include "Corvane/Meetings/MeetingToastPresenter.h"
#include "Corvane/AppState/AppEventBus.h"
#include "Models/MeetingAutoRecordRule.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Overloaded.h"
#include "Platform/Store/ModelContext.h"
#include "Recording/Meetings/MeetingDetectors.h"
#include "Recording/Meetings/MeetingLifecycle.h"

#include <QUuid>

namespace Corvane {

namespace Id = MeetingNotificationIdentifier;

namespace {

bool alwaysRecords(const std::shared_ptr<MeetingAutoRecordRule> &rule)
{
    return rule && rule->enabled() && rule->alwaysRecord();
}

std::optional<QString> stringValue(const QVariantMap &info, const QString &key)
{
    const auto found = info.find(key);
    if (found == info.end() || found->typeId() != QMetaType::QString)
        return std::nullopt;
    return found->toString();
}

std::optional<QDateTime> dateValue(const QVariantMap &info, const QString &key)
{
    const auto found = info.find(key);
    if (found == info.end())
        return std::nullopt;
    switch (found->typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QDateTime::fromMSecsSinceEpoch(qRound64(found->toDouble() * 1000.0), Qt::UTC);
    default:
        return std::nullopt;
    }
}

} // namespace

MeetingNotificationsCoordinator::MeetingNotificationsCoordinator(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_log(Logger::make(QStringLiteral("MeetingNotifications")))
{
}

MeetingNotificationsCoordinator::~MeetingNotificationsCoordinator()
{
    if (m_running)
        m_running->cancel();
}

QCoro::Task<void> MeetingNotificationsCoordinator::start()
{
    if (m_running) {
        m_log.debug(u"start() \u2014 coordinator already running, no-op.");
        co_return;
    }
    m_running = std::make_unique<CancellationSource>();
    const CancellationToken token = m_running->token();
    // Subscribed before anything can start a capture, so no event is missed.
    const AsyncChannel<AppEvent> appEvents = m_deps.appEventBus.subscribe();

    auto calendarStart = m_deps.calendarHook.start();
    co_await std::move(calendarStart);
    auto processStart = m_deps.processHook.start();
    co_await std::move(processStart);
    auto micStart = m_deps.micActivityMonitor.start();
    co_await std::move(micStart);
    if (token.isCancelled())
        co_return;

    const QPointer self(this);
    [[maybe_unused]] auto micLoop = consume<MicActivityEvent>(self, m_deps.micActivityMonitor.events(), token,
                                                              &MeetingNotificationsCoordinator::handleMicActivity);
    [[maybe_unused]] auto calendarLoop = consume<MeetingHookEvent>(self, m_deps.calendarHook.events(), token,
                                                                   &MeetingNotificationsCoordinator::handleHookEvent);
    [[maybe_unused]] auto processLoop = consume<MeetingHookEvent>(self, m_deps.processHook.events(), token,
                                                                  &MeetingNotificationsCoordinator::handleHookEvent);
    [[maybe_unused]] auto lifecycleLoop = consume<AppEvent>(self, appEvents, token,
                                                            &MeetingNotificationsCoordinator::handleAppEvent);
    if (m_deps.notifications) {
        [[maybe_unused]] auto answerLoop = consume<NotificationResponse>(
            self, m_deps.notifications->responses(), token, &MeetingNotificationsCoordinator::handleResponse);
    }
    m_log.info(u"MeetingNotifications coordinator started.");
}

QCoro::Task<void> MeetingNotificationsCoordinator::stop()
{
    if (auto running = std::exchange(m_running, nullptr))
        running->cancel();
    auto calendarStop = m_deps.calendarHook.stop();
    co_await std::move(calendarStop);
    auto processStop = m_deps.processHook.stop();
    co_await std::move(processStop);
    auto micStop = m_deps.micActivityMonitor.stop();
    co_await std::move(micStop);
}

template<typename T>
QCoro::Task<void> MeetingNotificationsCoordinator::consume(QPointer<MeetingNotificationsCoordinator> self,
                                                           AsyncChannel<T> channel, CancellationToken token,
                                                           Handler<T> handler)
{
    while (true) {
        auto receiving = channel.next(token);
        auto item = co_await std::move(receiving);
        if (!item || token.isCancelled() || !self)
            co_return;
        QString failure;
        try {
            auto handling = ((*self).*handler)(std::move(*item));
            co_await std::move(handling);
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
        if (!failure.isNull() && self)
            self->m_log.error(u"Meeting event handling failed: %1", pub(failure));
    }
}

QCoro::Task<void> MeetingNotificationsCoordinator::handleHookEvent(MeetingHookEvent event)
{
    if (const auto *upcoming = std::get_if<MeetingUpcoming>(&event)) {
        auto deciding = decideCalendar(*upcoming);
        co_await std::move(deciding);
    } else if (const auto *detected = std::get_if<MeetingDetected>(&event)) {
        auto deciding = decideApplication(*detected);
        co_await std::move(deciding);
    } else if (const auto *terminated = std::get_if<MeetingProcessTerminated>(&event)) {
        const QString bundleID = terminated->bundleID;
        auto handling = m_deps.lifecycle.handle(event);
        co_await std::move(handling);
        if (m_deps.detectedCalls)
            m_deps.detectedCalls->remove(bundleID);
    }
}

bool MeetingNotificationsCoordinator::isAlreadyHandled(const QString &sourceID)
{
    if (m_deps.lifecycle.activeSourceID() == sourceID) {
        m_log.info(u"Meeting %1 is already being captured \u2014 report ignored.", pub(sourceID));
        return true;
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto recent = [&](QHash<QString, QDateTime> &times) {
        const auto found = times.find(sourceID);
        if (found == times.end())
            return false;
        if (found->secsTo(now) < std::chrono::seconds(kDeclineMemory).count())
            return true;
        times.erase(found);
        return false;
    };
    if ((m_deps.toastPresenter && m_deps.toastPresenter->hasPendingStartToast(sourceID))
        || recent(m_notificationOffers)) {
        m_log.debug(u"Meeting %1 is already offered \u2014 report ignored.", pub(sourceID));
        return true;
    }
    if (recent(m_declinedAt)) {
        m_log.debug(u"Meeting %1 was declined recently \u2014 report ignored.", pub(sourceID));
        return true;
    }
    return false;
}

void MeetingNotificationsCoordinator::noteDeclined(const QString &sourceID)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Forget what has aged out, so the memory stays small.
    for (auto it = m_declinedAt.begin(); it != m_declinedAt.end();) {
        if (it->secsTo(now) >= std::chrono::seconds(kDeclineMemory).count())
            it = m_declinedAt.erase(it);
        else
            ++it;
    }
    m_declinedAt.insert(sourceID, now);
}

QCoro::Task<void> MeetingNotificationsCoordinator::decideCalendar(MeetingUpcoming event)
{
    if (isAlreadyHandled(event.sourceID))
        co_return;
    const auto rule = ruleForCalendar(event.calendarID);
    if (alwaysRecords(rule)) {
        auto starting = startMeetingCapture(
            {event.sourceID, event.title, event.platform, event.scheduledEndsAt, event.scheduledStartsAt},
            QStringLiteral("alwaysRecord rule (calendar)"));
        co_await std::move(starting);
        co_return;
    }
    auto offering = offer(event, event.title, event.sourceID, event.platform, event.scheduledEndsAt,
                          rule && rule->enabled());
    co_await std::move(offering);
    if (m_deps.detectedCalls) {
        m_deps.detectedCalls->add(
            {event.sourceID, event.platform, event.title.isEmpty() ? std::nullopt : std::optional(event.title),
             DetectedCall::Source::calendar, QDateTime::currentDateTimeUtc(), event.scheduledEndsAt});
    }
}

QCoro::Task<void> MeetingNotificationsCoordinator::decideApplication(MeetingDetected event)
{
    if (isAlreadyHandled(event.bundleID))
        co_return;
    const auto rule = ruleForApp(event.bundleID);
    if (alwaysRecords(rule)) {
        auto starting = startMeetingCapture(
            {event.bundleID, appDisplayName(event.bundleID), event.platform, std::nullopt, std::nullopt},
            QStringLiteral("alwaysRecord rule (process)"));
        co_await std::move(starting);
        co_return;
    }
    auto offering = offer(event, std::nullopt, event.bundleID, event.platform, std::nullopt, rule && rule->enabled());
    co_await std::move(offering);
    if (m_deps.detectedCalls) {
        m_deps.detectedCalls->add({event.bundleID, event.platform, std::nullopt, DetectedCall::Source::process,
                                   event.detectedAt, std::nullopt});
    }
}

QCoro::Task<void> MeetingNotificationsCoordinator::offer(MeetingHookEvent event, std::optional<QString> title,
                                                         QString sourceID, QString platform,
                                                         std::optional<QDateTime> scheduledEndAt,
                                                         bool autoRecordOnTimeout)
{
    if (m_deps.toastPresenter) {
        m_deps.toastPresenter->presentStartToast(sourceID, title, platform, scheduledEndAt, autoRecordOnTimeout);
        co_return;
    }
    if (!m_deps.notifications)
        co_return;
    NotificationRequest request;
    if (const auto *upcoming = std::get_if<MeetingUpcoming>(&event))
        request = MeetingNotificationContent::meetingDetected(*upcoming);
    else if (const auto *detected = std::get_if<MeetingDetected>(&event))
        request = MeetingNotificationContent::meetingDetected(*detected, appDisplayName(detected->bundleID));
    else
        co_return;
    QString failure;
    try {
        auto posting = m_deps.notifications->post(std::move(request));
        co_await std::move(posting);
        m_notificationOffers.insert(sourceID, QDateTime::currentDateTimeUtc());
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!failure.isNull())
        m_log.error(u"Meeting notification for %1 not shown: %2", pub(sourceID), pub(failure));
}

QCoro::Task<void> MeetingNotificationsCoordinator::startMeetingCapture(MeetingCaptureRequest request, QString reason)
{
    const QString sourceID = request.sourceID;
    QString failure;
    try {
        auto launching = m_deps.launcher.launchCapture(std::move(request));
        co_await std::move(launching);
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (failure.isNull())
        m_log.info(u"startMeetingCapture invoked (%1) for sourceID=%2", pub(reason), pub(sourceID));
    else
        m_log.error(u"startMeetingCapture threw for sourceID=%1: %2", pub(sourceID), pub(failure));
}

std::shared_ptr<MeetingAutoRecordRule> MeetingNotificationsCoordinator::ruleForCalendar(const QString &calendarID)
{
    try {
        return MeetingAutoRecordRule::forCalendar(m_deps.modelContext, calendarID);
    } catch (const std::exception &error) {
        m_log.error(u"ruleForCalendar fetch failed: %1", pub(QString::fromUtf8(error.what())));
        return nullptr;
    }
}

std::shared_ptr<MeetingAutoRecordRule> MeetingNotificationsCoordinator::ruleForApp(const QString &bundleID)
{
    try {
        return MeetingAutoRecordRule::forApplication(m_deps.modelContext, bundleID);
    } catch (const std::exception &error) {
        m_log.error(u"ruleForApp fetch failed: %1", pub(QString::fromUtf8(error.what())));
        return nullptr;
    }
}

void MeetingNotificationsCoordinator::setAlwaysRecord(std::optional<QString> calendarID,
                                                      std::optional<QString> bundleID)
{
    auto rule = calendarID ? ruleForCalendar(*calendarID) : ruleForApp(bundleID.value_or(QString()));
    const bool created = !rule;
    if (created) {
        rule = MeetingAutoRecordRule::make(QUuid::createUuid(), calendarID, bundleID, true, true, std::nullopt);
        m_deps.modelContext.insert(rule);
    }
    const bool wasEnabled = rule->enabled();
    const bool wasAlways = rule->alwaysRecord();
    const auto wasUpdated = rule->updatedAt();
    rule->setEnabled(true);
    rule->setAlwaysRecord(true);
    rule->setUpdatedAt(QDateTime::currentDateTimeUtc());
    try {
        m_deps.modelContext.save();
    } catch (const std::exception &error) {
        // Taken back, so a later unrelated save does not store it behind the user's back.
        if (created) {
            m_deps.modelContext.deleteModel(rule);
        } else {
            rule->setEnabled(wasEnabled);
            rule->setAlwaysRecord(wasAlways);
            rule->setUpdatedAt(wasUpdated);
        }
        m_log.error(calendarID ? u"setAlwaysRecord persist failed: %1" : u"setAlwaysRecord (app) persist failed: %1",
                    pub(QString::fromUtf8(error.what())));
    }
}

QString MeetingNotificationsCoordinator::appDisplayName(const QString &bundleID) const
{
    if (m_deps.installedAppName) {
        if (const auto name = m_deps.installedAppName(bundleID); name && !name->isEmpty())
            return *name;
    }
    if (m_deps.meetingAppPlatform) {
        if (auto key = m_deps.meetingAppPlatform(bundleID); key && !key->isEmpty()) {
            key->replace(0, 1, key->at(0).toUpper());
            return *key;
        }
    }
    return bundleID;
}

QCoro::Task<void> MeetingNotificationsCoordinator::handleMicActivity(MicActivityEvent event)
{
    auto handling = m_deps.lifecycle.handle(event);
    co_await std::move(handling);
    if (event.kind == MicActivityEvent::Kind::becameInactive && m_deps.detectedCalls)
        m_deps.detectedCalls->removeAll();
}

QCoro::Task<void> MeetingNotificationsCoordinator::handleAppEvent(AppEvent event)
{
    const auto *lifecycle = event.as<AppEvent::MeetingLifecycle>();
    if (!lifecycle)
        co_return;
    const MeetingLifecycleEvent &step = lifecycle->event;
    if (std::holds_alternative<MeetingCaptureBegan>(step)) {
        if (m_deps.detectedCalls)
            m_deps.detectedCalls->removeAll();
        auto notifying = m_deps.micActivityMonitor.captureDidBegin();
        co_await std::move(notifying);
    } else if (const auto *started = std::get_if<MeetingCaptureStarted>(&step)) {
        if (m_deps.toastPresenter)
            m_deps.toastPresenter->scheduleEndToast(started->meetingID, started->title, started->scheduledStopAt);
    } else if (const auto *moved = std::get_if<MeetingScheduledStopRescheduled>(&step)) {
        if (m_deps.toastPresenter)
            m_deps.toastPresenter->scheduleEndToast(moved->meetingID, moved->title, moved->newStopAt);
    } else if (const auto *finalized = std::get_if<MeetingCaptureFinalized>(&step)) {
        if (m_deps.toastPresenter)
            m_deps.toastPresenter->cancelEndToast(finalized->meetingID);
        auto notifying = m_deps.micActivityMonitor.captureDidEnd();
        co_await std::move(notifying);
    } else if (const auto *failed = std::get_if<MeetingCaptureFailed>(&step)) {
        // Ended all the same: nothing left to extend, nothing left to watch.
        if (m_deps.toastPresenter)
            m_deps.toastPresenter->cancelEndToast(failed->meetingID);
        auto notifying = m_deps.micActivityMonitor.captureDidEnd();
        co_await std::move(notifying);
    }
}

QCoro::Task<void> MeetingNotificationsCoordinator::handleResponse(NotificationResponse response)
{
    if (response.category == Id::meetingEndingCategory) {
        auto handling = handleEndingAction(response.actionIdentifier);
        co_await std::move(handling);
        co_return;
    }
    const auto sourceID = stringValue(response.userInfo, Id::sourceIDKey);
    const auto title = stringValue(response.userInfo, Id::titleKey);
    const auto platform = stringValue(response.userInfo, Id::platformKey);
    if (!sourceID || !title || !platform)
        co_return;
    m_notificationOffers.remove(*sourceID);
    const auto calendarID = stringValue(response.userInfo, Id::calendarIDKey);
    const auto bundleID = stringValue(response.userInfo, Id::bundleIDKey);
    const MeetingCaptureRequest request{*sourceID, *title, *platform,
                                        dateValue(response.userInfo, Id::scheduledEndsAtKey),
                                        dateValue(response.userInfo, Id::scheduledStartsAtKey)};
    const QString &action = response.actionIdentifier;

    if (action == NotificationResponse::defaultActionIdentifier || action == Id::recordYesAction) {
        auto starting = startMeetingCapture(request, QStringLiteral("tap: Yes"));
        co_await std::move(starting);
    } else if (action == Id::recordAlwaysForCalendarAction) {
        if (calendarID)
            setAlwaysRecord(calendarID, std::nullopt);
        auto starting = startMeetingCapture(request, QStringLiteral("tap: Always (calendar)"));
        co_await std::move(starting);
    } else if (action == Id::recordAlwaysForAppAction) {
        if (bundleID)
            setAlwaysRecord(std::nullopt, bundleID);
        auto starting = startMeetingCapture(request, QStringLiteral("tap: Always (app)"));
        co_await std::move(starting);
    } else if (action == Id::recordNoThisTimeAction || action == NotificationResponse::dismissActionIdentifier) {
        m_log.info(u"User declined meeting-detected notification for sourceID=%1", pub(*sourceID));
        noteDeclined(*sourceID);
    } else {
        m_log.debug(u"Unhandled notification action identifier: %1", pub(action));
    }
}

QCoro::Task<void> MeetingNotificationsCoordinator::handleEndingAction(QString actionIdentifier)
{
    if (actionIdentifier == Id::extend5MinAction) {
        auto extending = m_deps.lifecycle.extendCurrentCaptureBy(300);
        co_await std::move(extending);
    } else if (actionIdentifier == Id::extend15MinAction) {
        auto extending = m_deps.lifecycle.extendCurrentCaptureBy(900);
        co_await std::move(extending);
    } else if (actionIdentifier == Id::stopNowAction) {
        auto stopping = m_deps.lifecycle.stopNow();
        co_await std::move(stopping);
    } else if (actionIdentifier == NotificationResponse::defaultActionIdentifier) {
        m_log.debug(u"MEETING_ENDING default action tapped \u2014 no in-progress meeting screen to open yet");
    } else if (actionIdentifier != NotificationResponse::dismissActionIdentifier) {
        m_log.debug(u"Unhandled ending action identifier: %1", pub(actionIdentifier));
    }
}

} // namespace Corvane

#include "moc_MeetingNotificationsCoordinator.cpp"
