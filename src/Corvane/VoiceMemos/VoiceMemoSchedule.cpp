/*
 * Turns a planned title and time span into a calendar entry whose notes hold a link for starting
 * the memo. The constructor fills in default times and the setters take the user's edits,
 * announcing real changes through one shared signal. submit() settles calendar access, builds link
 * and notes from the current fields, has the calendar writer save the entry and then dismisses the
 * sheet. A failure on the way becomes an error value and leaves the fields alone. Because the
 * model can be destroyed during a wait or by the dismissal itself, submit() checks a guarded
 * pointer before it touches its fields again.
 */
#include "Corvane/VoiceMemos/VoiceMemoSchedule.h"

#include "Corvane/App/AppSettings.h"
#include "Integrations/MeetingHooks/VoiceMemoCalendarWriter.h"
#include "Integrations/MeetingHooks/VoiceMemoCalendarWriterError.h"
#include "Permissions/PermissionsService.h"
#include "Platform/CorvaneError.h"
#include "Platform/UserDefaults.h"

#include <QPointer>

namespace Corvane {

VoiceMemoSchedule::VoiceMemoSchedule(Services services, const QString &title, const QDateTime &now, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_title(title)
    , m_startDate(defaultStart(now))
    , m_endDate(m_startDate.addSecs(3600))
    , m_log(Logger::make(QStringLiteral("VoiceMemoScheduleVM")))
{
}

// Adds the hour first and then rounds up by whole minutes. 14:07 becomes 15:07 and then 15:15;
// 14:50 becomes 15:50, where the minute reaches 60 and gives 16:00. Seconds do not count towards
// rounding, so 14:15:40 gives 15:15:00.
QDateTime VoiceMemoSchedule::defaultStart(const QDateTime &now)
{
    const QDateTime t = now.toLocalTime().addSecs(3600);
    int minute = t.time().minute();
    if (minute % 15 != 0)
        minute = minute - minute % 15 + 15;
    // Minute 60 carries into the next hour (and day).
    const QDateTime hour(t.date(), QTime(t.time().hour(), 0), Qt::LocalTime);
    const QDateTime start = hour.addSecs(qint64(minute) * 60);
    return start.isValid() ? start : t;
}

QString VoiceMemoSchedule::defaultTitle()
{
    //% "Voice memo"
    return qtTrId("voiceMemo.schedule.titleDefault");
}

QUrl VoiceMemoSchedule::link(const QString &title)
{
    // Everything outside the unreserved set is encoded: a raw "&", "=" or
    // "+" would cut or change the title when the link is opened.
    const QByteArray encoded = QUrl::toPercentEncoding(title);
    // Percent-encoded output is plain ASCII, so Latin-1 loses nothing. "A & B" ends up as
    // "A%20%26%20B".
    return QUrl(QStringLiteral("corvane://voice-memo/new?title=") + QString::fromLatin1(encoded), QUrl::StrictMode);
}

void VoiceMemoSchedule::setTitle(const QString &title)
{
    assign(m_title, title);
}

void VoiceMemoSchedule::setStartDate(const QDateTime &start)
{
    assign(m_startDate, start);
}

void VoiceMemoSchedule::setEndDate(const QDateTime &end)
{
    assign(m_endDate, end);
}

void VoiceMemoSchedule::openSettings() const
{
    if (m_services.openSettings)
        m_services.openSettings();
}

void VoiceMemoSchedule::dismiss() const
{
    // The sheet's owner may drop this model from inside the call.
    if (const std::function<void()> onDismiss = m_services.onDismiss)
        onDismiss();
}

// Only reads the status and never prompts, unlike resolveAccess().
QCoro::Task<void> VoiceMemoSchedule::refreshPermission()
{
    QPointer<VoiceMemoSchedule> self(this);
    auto asking = m_services.permissions.status(PermissionKind::calendar);
    const PermissionStatus status = co_await std::move(asking);
    if (self)
        assign(m_permissionStatus, status);
}

// Prompts only while access is undecided; a decision already made, either way, is returned as it
// is. The result can still be notDetermined after the prompt, which submit() handles separately.
QCoro::Task<PermissionStatus> VoiceMemoSchedule::resolveAccess()
{
    auto asking = m_services.permissions.status(PermissionKind::calendar);
    PermissionStatus status = co_await std::move(asking);
    if (status == PermissionStatus::notDetermined) {
        auto requesting = m_services.permissions.request(PermissionKind::calendar);
        status = co_await std::move(requesting);
    }
    co_return status;
}

QCoro::Task<bool> VoiceMemoSchedule::submit()
{
    if (m_isSubmitting) {
        m_log.debug(u"submit() ignored — already submitting");
        co_return false;
    }
    QPointer<VoiceMemoSchedule> self(this);
    // Set before the first wait, so that a second press cannot write a second entry. Each later
    // exit with the model alive clears it.
    assign(m_isSubmitting, true);
    auto resolving = resolveAccess();
    const PermissionStatus status = co_await std::move(resolving);
    if (!self)
        co_return false;
    assign(m_permissionStatus, status);
    if (status == PermissionStatus::notDetermined) {
        m_log.error(u"Calendar permission still .notDetermined post-prompt — bailing");
        assign(m_errorMessage, std::optional(ScheduleError::permissionRequired));
        assign(m_isSubmitting, false);
        co_return false;
    }
    if (status != PermissionStatus::granted) {
        // Stored before the error appears, so the category is already in place if the user goes on
        // to the sheet's settings button.
        m_services.defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("recordMeetings"));
        assign(m_errorMessage, std::optional(ScheduleError::permissionDenied));
        assign(m_isSubmitting, false);
        co_return false;
    }

    // The fields as they are now: edits made while access was asked count.
    QString title = m_title.trimmed();
    if (title.isEmpty())
        title = defaultTitle();
    // Fully encoded, since the default string form of a QUrl may decode escapes such as "%20" back
    // to plain characters. The link has to go in with a single arg() call: a further one could
    // take its percent escapes for placeholders.
    const QString linkText = link(title).toString(QUrl::FullyEncoded);
    //% "Open this link to record the memo: %1"
    const QString notesFormat = qtTrId("voiceMemo.schedule.notesBody");
    // The link is what the entry is for: never lose it to a text without its placeholder.
    const QString notes = notesFormat.contains(QLatin1String("%1")) ? notesFormat.arg(linkText)
                                                                    : notesFormat + QLatin1Char(' ') + linkText;
    const VoiceMemoCalendarEvent event{title, m_startDate, m_endDate, notes};
    // A local share of the writer, so it outlives the wait even if this model does not.
    const auto writer = m_services.calendarWriter;
    std::optional<ScheduleError> failure;
    QString eventID;
    try {
        auto saving = writer->save(event);
        eventID = co_await std::move(saving);
    } catch (const VoiceMemoCalendarWriterError &error) {
        if (error.code() == VoiceMemoCalendarWriterErrorCode::noDefaultCalendar) {
            failure = ScheduleError::noDefaultCalendar;
        } else {
            m_log.error(u"Calendar save failed: %1", pub(errorDescription(error)));
            failure = ScheduleError::saveFailed;
        }
    } catch (const std::exception &error) {
        m_log.error(u"Calendar save threw unexpected error: %1", pub(errorDescription(error)));
        failure = ScheduleError::saveFailed;
    }
    // The sheet may have gone while the entry was being saved. The caller still learns whether it
    // was written, but no field is touched.
    if (!self)
        co_return !failure;
    if (failure) {
        assign(m_errorMessage, failure);
        assign(m_isSubmitting, false);
        co_return false;
    }
    m_log.info(u"Voice memo scheduled — eventID=%1 startDate=%2", pub(eventID), pub(m_startDate.toString(Qt::ISODate)));
    // Removes the error of an earlier attempt.
    assign(m_errorMessage, std::optional<ScheduleError>());
    dismiss();
    // dismiss() may have destroyed this model. The flag is cleared only afterwards, so a submit()
    // made during the dismissal is still refused.
    if (self)
        assign(m_isSubmitting, false);
    co_return true;
}

} // namespace Corvane

#include "moc_VoiceMemoSchedule.cpp"
