#pragma once

// The meeting-recording pane of the settings: the screen-recording
// permission (which system-audio capture and the reading of call-window
// titles need) with the one action that moves it forward, and the auto-stop
// delay after a meeting's scheduled end ("meetings.autoStopDelaySeconds").
//
// The permission is read when the pane opens and after a request, never
// polled. The delay shows the choice nearest to the stored seconds; a
// stored value that is no choice stays stored until the user picks one.
// Every change of the stored delay while the pane lives (the pane's own
// picks and writes from elsewhere) is handed to the running meeting
// lifecycle at once and in order, so the last change is the one in force;
// without a lifecycle (no meeting services) the change is only stored.

#include "Corvane/Screens/RecordMeetings/RecordMeetingsAppsViewModel.h"
#include "Corvane/Screens/RecordMeetings/RecordMeetingsCalendarsViewModel.h"
#include "Permissions/PermissionKind.h"
#include "Platform/Logging/Logger.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace Corvane {

class MeetingLifecycle;
class PermissionsService;
class UserDefaults;

class RecordMeetingsViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    Q_PROPERTY(Status status READ status NOTIFY statusChanged FINAL)
    // The seconds of the selected choice (0, 5, 10, 20 or 30).
    Q_PROPERTY(int autoStopDelay READ autoStopDelay NOTIFY autoStopDelayChanged FINAL)
    // Whether the per-application rules can be opened from here.
    Q_PROPERTY(bool offersAppRules READ offersAppRules CONSTANT FINAL)
    // The per-application rules while they are shown, else null.
    Q_PROPERTY(Corvane::RecordMeetingsAppsViewModel *apps READ apps NOTIFY appsChanged FINAL)
    // Whether the per-calendar rules can be opened from here.
    Q_PROPERTY(bool offersCalendarRules READ offersCalendarRules CONSTANT FINAL)
    // The per-calendar rules while they are shown, else null.
    Q_PROPERTY(Corvane::RecordMeetingsCalendarsViewModel *calendars READ calendars NOTIFY calendarsChanged FINAL)

public:
    enum Status { NotDetermined, Denied, Granted, RestartRequired };
    Q_ENUM(Status)

    using AppsMaker = std::function<std::unique_ptr<RecordMeetingsAppsViewModel>()>;
    using CalendarsMaker = std::function<std::unique_ptr<RecordMeetingsCalendarsViewModel>()>;

    // `lifecycle` may be null; it is not kept alive by the pane. Without
    // `makeApps` the per-application rules are not offered, without
    // `makeCalendars` the per-calendar ones.
    RecordMeetingsViewModel(PermissionsService &permissions, UserDefaults &defaults,
                            std::weak_ptr<MeetingLifecycle> lifecycle, AppsMaker makeApps = {},
                            CalendarsMaker makeCalendars = {}, QObject *parent = nullptr);
    ~RecordMeetingsViewModel() override;

    Status status() const { return m_status; }
    int autoStopDelay() const;
    bool offersAppRules() const { return bool(m_makeApps); }
    RecordMeetingsAppsViewModel *apps() const { return m_apps.get(); }
    bool offersCalendarRules() const { return bool(m_makeCalendars); }
    RecordMeetingsCalendarsViewModel *calendars() const { return m_calendars.get(); }

    Q_INVOKABLE void refreshStatus();
    Q_INVOKABLE void requestPermission();
    Q_INVOKABLE void openSystemSettings();
    // Starts a new instance of the application and ends this one.
    Q_INVOKABLE void restartNow();
    // Stores `seconds` when it is one of the choices; anything else is ignored.
    Q_INVOKABLE void chooseAutoStopDelay(int seconds);
    // Shows the per-application rules over a new view model (read anew),
    // and goes back from them.
    Q_INVOKABLE void openAppRules();
    Q_INVOKABLE void closeAppRules();
    // The same for the per-calendar rules.
    Q_INVOKABLE void openCalendarRules();
    Q_INVOKABLE void closeCalendarRules();

    static Status statusOf(PermissionStatus status);

Q_SIGNALS:
    void statusChanged();
    void autoStopDelayChanged();
    void appsChanged();
    void calendarsChanged();

private:
    void setStatus(PermissionStatus status);
    void delayStored(qint64 seconds);

    PermissionsService &m_permissions;
    UserDefaults &m_defaults;
    std::weak_ptr<MeetingLifecycle> m_lifecycle;
    AppsMaker m_makeApps;
    std::unique_ptr<RecordMeetingsAppsViewModel> m_apps;
    CalendarsMaker m_makeCalendars;
    std::unique_ptr<RecordMeetingsCalendarsViewModel> m_calendars;
    Logger m_log;
    Status m_status = NotDetermined;
    int m_shownDelay = 0;
};

} // namespace Corvane
