/*
 * Turns a voice memo event into an entry of a folder-based calendar store. Each save asks both
 * callbacks again, so a changed folder or calendar setting takes effect at the next save. Store
 * errors are logged and leave as VoiceMemoCalendarWriterError, whose code separates a missing
 * calendar from a refused entry.
 */
#include "Integrations/MeetingHooks/RealVoiceMemoCalendarWriter.h"

#include "Integrations/MeetingHooks/VoiceMemoCalendarWriterError.h"
#include "Platform/Calendar/CalendarStoreError.h"
#include "Platform/Calendar/VdirCalendarStore.h"

namespace Corvane {

namespace {

// Never returns, which saveNow() relies on: past its two calls, the collections are loaded and the
// iterator points at a calendar.
[[noreturn]] void noDefaultCalendar(const QString &why)
{
    throw VoiceMemoCalendarWriterError(VoiceMemoCalendarWriterErrorCode::noDefaultCalendar, why, ErrorDomain::storage,
                                       ErrorKind::storageWriteFailed);
}

} // namespace

RealVoiceMemoCalendarWriter::RealVoiceMemoCalendarWriter(std::function<QString()> calendarFolder,
                                                         std::function<QString()> newEntriesCalendarID)
    : m_folder(std::move(calendarFolder))
    , m_calendarID(std::move(newEntriesCalendarID))
    , m_log(Logger::make(QStringLiteral("VoiceMemoCalendarWriter")))
{
}

QString RealVoiceMemoCalendarWriter::saveNow(const VoiceMemoCalendarEvent &event)
{
    const VdirCalendarStore store(m_folder());
    QList<CalendarCollection> collections;
    try {
        collections = store.collections();
    } catch (const CalendarStoreError &error) {
        m_log.error(u"save: no calendar for new entries \u2014 %1", pub(error.message()));
        noDefaultCalendar(error.message());
    }
    const QString wanted = m_calendarID();
    // An empty setting matches the first collection. With calendars a and b, an empty id picks a,
    // "b" picks b, and "c" ends in an error instead of falling back to another calendar.
    const auto it = std::find_if(collections.begin(), collections.end(),
                                 [&](const CalendarCollection &c) { return wanted.isEmpty() || c.id == wanted; });
    if (it == collections.end()) {
        const QString why = wanted.isEmpty()
            ? QStringLiteral("The calendar folder holds no calendar.")
            : QStringLiteral("The calendar \"%1\" for new entries does not exist.").arg(wanted);
        m_log.error(u"save: no calendar for new entries \u2014 %1", pub(why));
        noDefaultCalendar(why);
    }
    try {
        const QString uid = store.addEvent(it->id,
                                           NewCalendarEvent{event.title, event.startDate, event.endDate, event.notes});
        m_log.info(u"Saved event to calendar %1 \u2014 id=%2", priv(it->title), pub(uid));
        return uid;
    } catch (const CalendarStoreError &error) {
        m_log.error(u"Calendar save failed: %1", pub(error.message()));
        throw VoiceMemoCalendarWriterError(VoiceMemoCalendarWriterErrorCode::saveFailed, error.message(),
                                           ErrorDomain::storage, ErrorKind::storageWriteFailed);
    }
}

// Does all its work in saveNow() without suspending; errors thrown there reach whoever awaits the
// task.
QCoro::Task<QString> RealVoiceMemoCalendarWriter::save(VoiceMemoCalendarEvent event)
{
    co_return saveNow(event);
}

} // namespace Corvane
