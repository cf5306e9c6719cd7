/*
 * Shows the screen-recording permission and the auto-stop delay, and opens and closes the two rule
 * lists on demand. Permission results pass through setStatus, which signals only a real change.
 * The delay makes a round trip: a pick is just written to the defaults, and the change handler
 * registered in the constructor then informs the lifecycle and the view, so writes from elsewhere
 * take the same path. Each opening of a rule list makes a fresh view model, owned here until its
 * close method lets it go.
 */
#include "Corvane/Screens/RecordMeetings/RecordMeetingsViewModel.h"

#include "Corvane/Screens/RecordMeetings/AutoStopDelay.h"
#include "Permissions/PermissionsService.h"
#include "Platform/UserDefaults.h"
#include "Recording/Meetings/MeetingLifecycle.h"
#include "Recording/Meetings/MeetingsSettings.h"

namespace Corvane {

RecordMeetingsViewModel::RecordMeetingsViewModel(PermissionsService &permissions, UserDefaults &defaults,
                                                 std::weak_ptr<MeetingLifecycle> lifecycle, AppsMaker makeApps,
                                                 CalendarsMaker makeCalendars, QObject *parent)
    : ViewModel(parent)
    , m_permissions(permissions)
    , m_defaults(defaults)
    , m_lifecycle(std::move(lifecycle))
    , m_makeApps(std::move(makeApps))
    , m_makeCalendars(std::move(makeCalendars))
    , m_log(Logger::make(QStringLiteral("RecordMeetingsSettingsViewModel")))
{
    // Set before the handler is registered, so the first stored change is compared with the delay
    // on show and not with the field's initial 0.
    m_shownDelay = autoStopDelay();
    m_defaults.onChange(MeetingsSettings::autoStopDelaySeconds, this, [this](qint64 seconds) { delayStored(seconds); });
    refreshStatus();
}

RecordMeetingsViewModel::~RecordMeetingsViewModel() = default;

void RecordMeetingsViewModel::openAppRules()
{
    if (!m_makeApps)
        return;
    // If a list is open, this makes apps() null and signals it, so the view lets go of the old
    // model before a new one is made. The signal at the end is sent even when the maker returns
    // nothing.
    closeAppRules();
    m_apps = m_makeApps();
    if (m_apps)
        m_apps->appear();
    Q_EMIT appsChanged();
}

void RecordMeetingsViewModel::closeAppRules()
{
    if (!m_apps)
        return;
    // Deleted once the view, which lets go of it on this signal, has
    // finished with it.
    RecordMeetingsAppsViewModel *leaving = m_apps.release();
    Q_EMIT appsChanged();
    leaving->deleteLater();
}

void RecordMeetingsViewModel::openCalendarRules()
{
    if (!m_makeCalendars)
        return;
    closeCalendarRules();
    m_calendars = m_makeCalendars();
    if (m_calendars)
        m_calendars->appear();
    Q_EMIT calendarsChanged();
}

void RecordMeetingsViewModel::closeCalendarRules()
{
    if (!m_calendars)
        return;
    // release() empties the pointer before the signal, so a view that reads calendars() in
    // response gets null while the old object still exists.
    RecordMeetingsCalendarsViewModel *leaving = m_calendars.release();
    Q_EMIT calendarsChanged();
    leaving->deleteLater();
}

RecordMeetingsViewModel::Status RecordMeetingsViewModel::statusOf(PermissionStatus status)
{
    switch (status) {
    case PermissionStatus::notDetermined:
        return NotDetermined;
    case PermissionStatus::denied:
        return Denied;
    case PermissionStatus::granted:
        return Granted;
    case PermissionStatus::restartRequired:
        return RestartRequired;
    }
    // The switch has no default, so a compiler can warn when a status is added; this line covers
    // values outside the enumeration.
    return NotDetermined;
}

int RecordMeetingsViewModel::autoStopDelay() const
{
    return int(
        AutoStopDelays::seconds(AutoStopDelays::nearest(m_defaults.value(MeetingsSettings::autoStopDelaySeconds))));
}

void RecordMeetingsViewModel::refreshStatus()
{
    run([&permissions = m_permissions] { return permissions.status(PermissionKind::screenRecording); },
        [this](PermissionStatus status) {
            setStatus(status);
            m_log.debug(u"refreshStatus -> %1", pub(caseName(status)));
        });
}

void RecordMeetingsViewModel::requestPermission()
{
    run([&permissions = m_permissions] { return permissions.request(PermissionKind::screenRecording); },
        [this](PermissionStatus status) {
            setStatus(status);
            m_log.debug(u"requestPermission -> %1", pub(caseName(status)));
        });
}

void RecordMeetingsViewModel::openSystemSettings()
{
    m_permissions.openSystemSettings(PermissionKind::screenRecording);
}

void RecordMeetingsViewModel::restartNow()
{
    m_log.debug(u"restartNow — invoking quitAndReopen");
    m_permissions.quitAndReopen();
}

void RecordMeetingsViewModel::chooseAutoStopDelay(int seconds)
{
    // An exact match is required here, unlike in autoStopDelay, which takes the nearest choice: 12
    // is refused, not stored as 10.
    const auto delay = AutoStopDelays::fromSeconds(seconds);
    if (!delay) {
        m_log.error(u"chooseAutoStopDelay: %1 is not a choice", pub(QString::number(seconds)));
        return;
    }
    // Written even when the nearest choice already shows it: a hand-written
    // value becomes the choice the user picked.
    m_defaults.setValue(MeetingsSettings::autoStopDelaySeconds, AutoStopDelays::seconds(*delay));
}

void RecordMeetingsViewModel::setStatus(PermissionStatus status)
{
    const Status next = statusOf(status);
    if (next == m_status)
        return;
    m_status = next;
    Q_EMIT statusChanged();
}

void RecordMeetingsViewModel::delayStored(qint64 seconds)
{
    // The lifecycle is told on the main thread in the order of the changes,
    // so the last one stored is the one captures started later use.
    if (const auto lifecycle = m_lifecycle.lock()) {
        lifecycle->setAutoStopDelaySeconds(seconds);
        m_log.debug(u"auto-stop delay %1 s handed to the meeting lifecycle", pub(QString::number(seconds)));
    }
    // Compared as shown, not as stored: a change from 10 to 12 seconds reaches the lifecycle as
    // 12, but the nearest choice is 10 both times, so the view gets no signal.
    const int shown = autoStopDelay();
    if (shown == m_shownDelay)
        return;
    m_shownDelay = shown;
    Q_EMIT autoStopDelayChanged();
}

} // namespace Corvane

#include "moc_RecordMeetingsViewModel.cpp"
