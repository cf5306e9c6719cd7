#include "Corvane/Screens/VoiceMemo/VoiceMemoScheduleViewModel.h"

#include "Corvane/App/AppSettings.h"
#include "Platform/UserDefaults.h"

namespace Corvane {

namespace {

using ScheduleError = VoiceMemoSchedule::ScheduleError;

QString caseName(ScheduleError error)
{
    switch (error) {
    case ScheduleError::noDefaultCalendar:
        return QStringLiteral("noDefaultCalendar");
    case ScheduleError::saveFailed:
        return QStringLiteral("saveFailed");
    case ScheduleError::permissionDenied:
        return QStringLiteral("permissionDenied");
    case ScheduleError::permissionRequired:
        return QStringLiteral("permissionRequired");
    }
    return {};
}

bool isDenied(PermissionStatus status)
{
    return status == PermissionStatus::denied || status == PermissionStatus::restartRequired;
}

} // namespace

VoiceMemoScheduleViewModel::VoiceMemoScheduleViewModel(std::shared_ptr<VoiceMemoSchedule> schedule,
                                                       UserDefaults &defaults, QObject *parent)
    : Corvane::ViewModel(parent)
    , m_schedule(std::move(schedule))
    , m_defaults(defaults)
    , m_log(Logger::make(QStringLiteral("VoiceMemoScheduleVM")))
{
    connect(m_schedule.get(), &VoiceMemoSchedule::changed, this, &VoiceMemoScheduleViewModel::changed);
    showDates();
}

VoiceMemoScheduleViewModel::~VoiceMemoScheduleViewModel()
{
    m_schedule->disconnect(this);
}

QDateTime VoiceMemoScheduleViewModel::parse(const QString &text)
{
    QDateTime date = QDateTime::fromString(text.trimmed(), dateFormat);
    if (date.isValid())
        date.setTimeSpec(Qt::LocalTime);
    return date;
}

void VoiceMemoScheduleViewModel::showDates()
{
    m_startText = m_schedule->startDate().toString(dateFormat);
    m_endText = m_schedule->endDate().toString(dateFormat);
    m_startValid = true;
    m_endValid = true;
}

void VoiceMemoScheduleViewModel::setStartText(const QString &text)
{
    if (text == m_startText)
        return;
    m_startText = text;
    const QDateTime start = parse(text);
    m_startValid = start.isValid();
    if (m_startValid && start != m_schedule->startDate()) {
        // Moving the start keeps the planned duration; an empty or negative
        // one becomes an hour.
        const qint64 span = m_schedule->startDate().secsTo(m_schedule->endDate());
        const QDateTime end = start.addSecs(span > 0 ? span : 3600);
        m_schedule->setStartDate(start);
        m_schedule->setEndDate(end);
        m_endText = end.toString(dateFormat);
        m_endValid = true;
    }
    Q_EMIT changed();
}

void VoiceMemoScheduleViewModel::setEndText(const QString &text)
{
    if (text == m_endText)
        return;
    m_endText = text;
    const QDateTime end = parse(text);
    m_endValid = end.isValid();
    if (m_endValid)
        m_schedule->setEndDate(end);
    Q_EMIT changed();
}

bool VoiceMemoScheduleViewModel::canConfirm() const
{
    return m_startValid && m_endValid && endAfterStart() && !isSubmitting();
}

bool VoiceMemoScheduleViewModel::showsOpenSettings() const
{
    return isDenied(m_schedule->permissionStatus());
}

QString VoiceMemoScheduleViewModel::scheduleError() const
{
    const auto error = m_schedule->errorMessage();
    return error ? caseName(*error) : QString();
}

bool VoiceMemoScheduleViewModel::hasBanner() const
{
    return m_schedule->errorMessage() || m_schedule->permissionStatus() != PermissionStatus::granted;
}

QString VoiceMemoScheduleViewModel::bannerSymbol() const
{
    if (m_schedule->errorMessage())
        return QStringLiteral("exclamationmark.circle");
    switch (m_schedule->permissionStatus()) {
    case PermissionStatus::notDetermined:
        return QStringLiteral("info.circle");
    case PermissionStatus::granted:
        return {};
    case PermissionStatus::denied:
    case PermissionStatus::restartRequired:
        return QStringLiteral("lock.shield");
    }
    return {};
}

QString VoiceMemoScheduleViewModel::bannerText() const
{
    if (const auto error = m_schedule->errorMessage()) {
        switch (*error) {
        case ScheduleError::noDefaultCalendar:
            //% "The calendar folder holds no calendar to add the event to. Add one, or choose another folder in Settings › Record meetings."
            return qtTrId("voiceMemo.schedule.error.noDefaultCalendar");
        case ScheduleError::saveFailed:
            //% "The event could not be saved in the calendar folder. Check that the folder can be written to, then try again."
            return qtTrId("voiceMemo.schedule.error.saveFailed");
        case ScheduleError::permissionDenied:
            //% "Corvane cannot open the calendar folder. Choose one it can use in Settings › Record meetings."
            return qtTrId("voiceMemo.schedule.error.permissionDenied");
        case ScheduleError::permissionRequired:
            //% "No calendar folder is chosen yet. Choose one in Settings › Record meetings, then try again."
            return qtTrId("voiceMemo.schedule.error.permissionRequired");
        }
    }
    switch (m_schedule->permissionStatus()) {
    case PermissionStatus::notDetermined:
        //% "The event goes into the calendar folder chosen in Settings › Record meetings. Your calendar app shows it once it syncs that folder."
        return qtTrId("voiceMemo.schedule.banner.permissionPrompt");
    case PermissionStatus::granted:
        return {};
    case PermissionStatus::denied:
    case PermissionStatus::restartRequired:
        //% "Corvane cannot open the calendar folder chosen in Settings. Choose one it can read and write to schedule memos."
        return qtTrId("voiceMemo.schedule.banner.permissionDenied");
    }
    return {};
}

bool VoiceMemoScheduleViewModel::bannerIsWarning() const
{
    return m_schedule->errorMessage() || isDenied(m_schedule->permissionStatus());
}

void VoiceMemoScheduleViewModel::refreshPermission()
{
    run([schedule = m_schedule](CancellationToken token) -> QCoro::Task<void> {
        auto refreshing = schedule->refreshPermission();
        co_await std::move(refreshing);
        token.throwIfCancelled();
    });
}

void VoiceMemoScheduleViewModel::submit()
{
    if (!canConfirm()) {
        m_log.debug(u"submit() ignored — %1",
                    pub(isSubmitting() ? QStringLiteral("already submitting") : QStringLiteral("invalid dates")));
        return;
    }
    run([schedule = m_schedule](CancellationToken token) -> QCoro::Task<void> {
        auto submitting = schedule->submit();
        co_await std::move(submitting);
        token.throwIfCancelled();
    });
}

void VoiceMemoScheduleViewModel::cancel()
{
    if (isSubmitting())
        return;
    m_schedule->dismiss();
}

void VoiceMemoScheduleViewModel::openSettings()
{
    m_defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("recordMeetings"));
    m_schedule->openSettings();
}

} // namespace Corvane

#include "moc_VoiceMemoScheduleViewModel.cpp"
