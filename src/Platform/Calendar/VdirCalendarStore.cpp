/*
 * Lists the calendars of a folder tree, expands the events of their .ics files over a time window,
 * and writes new events as files. A read walks collections() and passes each file through
 * readText(), which parses it, drops costly zone definitions and hands the rest to expand(). Two
 * limits bound this: StepBudget takes each step from the file's share and from the read's, and
 * KeptOccurrences holds the earliest results across files. The order inside a file matters: zones
 * are dropped before times are converted, and overridden instances are gathered before their
 * series are expanded.
 */
#include "Platform/Calendar/VdirCalendarStore.h"

#include "Platform/Calendar/CalendarStoreError.h"
#include "Platform/Logging/Logger.h"
#include "Platform/RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <libical/ical.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace Corvane {

namespace {

constexpr qint64 kMaxIcsBytes = 4 * 1024 * 1024;
constexpr qint64 kMaxMetadataBytes = 4096;
constexpr int kMaxRecurrenceSteps = 200000;

// Freeing the root also frees the components and properties attached to it, so raw pointers into
// the tree are good only while the root lives.
struct ComponentDeleter
{
    void operator()(icalcomponent *c) const { icalcomponent_free(c); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentDeleter>;

[[noreturn]] void fail(CalendarStoreErrorCode code, const QString &message)
{
    throw CalendarStoreError(code, message, ErrorDomain::storage,
                             code == CalendarStoreErrorCode::writeFailed ? ErrorKind::storageWriteFailed
                                                                         : ErrorKind::storageReadFailed);
}

QString text(const char *value)
{
    return value ? QString::fromUtf8(value) : QString();
}

// An absent property and an empty one both give nullopt, so a value that is set holds at least one
// character.
std::optional<QString> optionalText(const char *value)
{
    if (!value || !*value)
        return std::nullopt;
    return QString::fromUtf8(value);
}

// Searches the event and then each component around it, so a zone defined in the file wins over
// the system's zone of that name. The builtin lookups take the name first as a TZID in libical's
// own form and then as a location such as Europe/Berlin. Null means the name is unknown, and
// propertyTime() then leaves the value as it was.
icaltimezone *resolveZone(icalcomponent *component, const char *tzid)
{
    if (!tzid)
        return nullptr;
    for (icalcomponent *c = component; c; c = icalcomponent_get_parent(c)) {
        if (icaltimezone *zone = icalcomponent_get_timezone(c, tzid))
            return zone;
    }
    if (icaltimezone *zone = icaltimezone_get_builtin_timezone_from_tzid(tzid))
        return zone;
    return icaltimezone_get_builtin_timezone(tzid);
}

// A date-time property's value with the zone its TZID names.
icaltimetype propertyTime(icalcomponent *component, icalproperty *property, icaltimetype value)
{
    // A value without a TZID keeps what the parser gave it: UTC when it was written with a Z,
    // floating otherwise.
    if (icalparameter *tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER)) {
        if (icaltimezone *zone = resolveZone(component, icalparameter_get_tzid(tzid)))
            value = icaltime_set_timezone(&value, zone);
    }
    return value;
}

QDateTime toQt(icaltimetype t)
{
    // Dates and floating times become local time; UTC and zoned times become a UTC instant. The
    // date test comes before the zone tests, so an all-day event starts at local midnight whatever
    // zone its value carries. A null time gives an invalid QDateTime.
    if (icaltime_is_null_time(t))
        return {};
    const QDate date(t.year, t.month, t.day);
    if (t.is_date)
        return QDateTime(date, QTime(0, 0), Qt::LocalTime);
    if (icaltime_is_utc(t))
        return QDateTime::fromSecsSinceEpoch(icaltime_as_timet_with_zone(t, icaltimezone_get_utc_timezone()), Qt::UTC);
    if (t.zone)
        return QDateTime::fromSecsSinceEpoch(icaltime_as_timet_with_zone(t, t.zone), Qt::UTC);
    return QDateTime(date, QTime(t.hour, t.minute, t.second), Qt::LocalTime); // floating: the user's own time
}

// The fields every occurrence of one VEVENT shares.
CalendarOccurrence describe(icalcomponent *event, const QString &calendarID)
{
    // start, end and allDay stay unset here: finish() fills them for each occurrence, and expand()
    // sets recurrenceID.
    CalendarOccurrence out;
    out.uid = text(icalcomponent_get_uid(event));
    out.calendarID = calendarID;
    out.title = text(icalcomponent_get_summary(event));
    out.location = optionalText(icalcomponent_get_location(event));
    out.notes = optionalText(icalcomponent_get_description(event));
    if (icalproperty *url = icalcomponent_get_first_property(event, ICAL_URL_PROPERTY))
        out.url = optionalText(icalproperty_get_url(url));
    return out;
}

// Whole days are counted apart from seconds because a local day can last 23 or 25 hours: adding
// days keeps an all-day end at midnight, where adding 86400 seconds would not.
struct Timing
{
    icaltimetype start;
    qint64 durationSeconds = 0;
    qint64 durationDays = 0; // all-day events last whole days
};

// Gives nullopt when DTSTART is missing, null or not a valid time, and expand() then skips the
// event. An end before the start gives a length of zero, not a negative one. With neither an end
// nor a duration, a date lasts one day and a timed event is an instant.
std::optional<Timing> timing(icalcomponent *event)
{
    icalproperty *startProperty = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    if (!startProperty)
        return std::nullopt;
    Timing out;
    out.start = propertyTime(event, startProperty, icalproperty_get_dtstart(startProperty));
    if (icaltime_is_null_time(out.start) || !icaltime_is_valid_time(out.start))
        return std::nullopt;
    icaltimetype end = icaltime_null_time();
    if (icalproperty *endProperty = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY))
        end = propertyTime(event, endProperty, icalproperty_get_dtend(endProperty));
    if (!icaltime_is_null_time(end)) {
        // DTEND is exclusive: from 1 May to 3 May gives 2 days, which cover the 1st and the 2nd.
        if (out.start.is_date)
            out.durationDays = std::max<qint64>(0, toQt(out.start).date().daysTo(toQt(end).date()));
        else
            out.durationSeconds = std::max<qint64>(0, toQt(out.start).secsTo(toQt(end)));
    } else if (icalproperty *duration = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
        out.durationSeconds = std::max(0, icaldurationtype_as_int(icalproperty_get_duration(duration)));
    } else if (out.start.is_date) {
        out.durationDays = 1;
    }
    return out;
}

// `start` is the occurrence's own start, while `t` describes the whole event: of t.start only the
// date-or-time kind is used here. A timed instance at 09:00 with 5400 seconds ends at 10:30.
void finish(CalendarOccurrence &occurrence, const QDateTime &start, const Timing &t)
{
    occurrence.start = start;
    occurrence.allDay = t.start.is_date;
    occurrence.end = t.start.is_date ? start.addDays(t.durationDays) : start.addSecs(t.durationSeconds);
}

// The window is half open. For 09:00 to 10:00, an event from 08:30 to 09:00 is out, one from 09:59
// to 10:30 is in, and one that starts at 10:00 is out.
bool overlaps(const CalendarOccurrence &o, const QDateTime &from, const QDateTime &to)
{
    // An instant event counts at its start.
    if (o.end == o.start)
        return o.start >= from && o.start < to;
    return o.start < to && o.end > from;
}

// Whether an occurrence of this timing starting at `start` ends before the
// window opens at `from` (an instant event counts at its start).
bool endsBefore(const QDateTime &start, const Timing &t, const QDateTime &from)
{
    // This must agree with the `from` side of overlaps(): recurrenceStarts() discards starts by
    // it, and a looser idea of "before" here would lose occurrences that overlaps() would have
    // kept.
    const QDateTime end = t.start.is_date ? start.addDays(t.durationDays) : start.addSecs(t.durationSeconds);
    return end == start ? start < from : end <= from;
}

// Equal starts are ordered by uid, so the cap keeps the same events in whatever order they were
// added, unless both start and uid match.
bool earlier(const CalendarOccurrence &a, const CalendarOccurrence &b)
{
    if (a.start != b.start)
        return a.start < b.start;
    return a.uid < b.uid;
}

// The occurrences one read keeps: at most `cap` of them, the earliest of the
// window (by start, then uid). Past the cap the latest are dropped as they
// come, so a folder of thousands of busy files never holds more than twice
// the cap in memory.
class KeptOccurrences
{
public:
    explicit KeptOccurrences(qint64 cap)
        : m_cap(std::max<qint64>(cap, 0))
    {
    }

    // Trimming waits until the list passes twice the cap, so the sort is rare. With a cap of 1000
    // it runs at item 2001, drops 1001 and leaves 1000, and 1001 more must arrive before the next
    // one. A cap of zero drops each item as it comes.
    void add(CalendarOccurrence occurrence)
    {
        m_items.append(std::move(occurrence));
        if (m_items.size() > 2 * m_cap)
            trim();
    }

    // The kept occurrences in order; `dropped` gets how many were left out.
    QList<CalendarOccurrence> take(qint64 &dropped)
    {
        // Items added since the last trim are unsorted and may exceed the cap, so a final trim is
        // needed even when add() never ran one. The list is then moved out, so this is called
        // once, at the end of a read.
        trim();
        dropped = m_dropped;
        return std::move(m_items);
    }

private:
    void trim()
    {
        std::stable_sort(m_items.begin(), m_items.end(), earlier);
        // Dropping the tail is final but loses nothing that belongs in the result: a dropped item
        // has at least `m_cap` items ahead of it, and later additions can only push it further
        // back.
        if (m_items.size() > m_cap) {
            m_dropped += m_items.size() - m_cap;
            m_items.resize(m_cap);
        }
    }

    qint64 m_cap;
    qint64 m_dropped = 0;
    QList<CalendarOccurrence> m_items;
};

bool cancelled(icalcomponent *event)
{
    return icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED;
}

// The work left to one file and to the read it is part of.
class StepBudget
{
public:
    // `forRead` is kept by reference: steps one file takes are gone for the files after it, and
    // the caller's counter must outlive this object.
    StepBudget(qint64 forFile, qint64 &forRead)
        : m_file(forFile)
        , m_read(forRead)
    {
    }

    // Takes one step; false (and nothing taken) once either share is spent.
    bool take()
    {
        // The flag is set by a refused step, not by the last one granted. With a share of 3, three
        // steps pass and leave the file complete; only a fourth request marks it as cut.
        if (m_file <= 0 || m_read <= 0) {
            m_exhausted = true;
            return false;
        }
        --m_file;
        --m_read;
        ++m_taken;
        return true;
    }
    // Marks a stop that the shares did not cause, namely the step cap of one series. It ends the
    // work on later masters of the file too, since expand() checks exhausted() before each one.
    void markCut() { m_exhausted = true; }
    bool exhausted() const { return m_exhausted; }
    qint64 taken() const { return m_taken; }

private:
    qint64 m_file;
    qint64 &m_read;
    qint64 m_taken = 0;
    bool m_exhausted = false;
};

// Instants compare by their second in UTC: a set of these replaces scans of
// date lists (a file may hold tens of thousands of exclusions).
qint64 instant(const QDateTime &t)
{
    // An invalid time maps to a number far outside the range of QDateTime, so it can match only
    // another invalid time.
    return t.isValid() ? t.toSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

// The occurrence starts of a master VEVENT that may overlap [from, to): the
// series' starts before the window are stepped over (they count as work),
// never kept.
QList<icaltimetype> recurrenceStarts(icalcomponent *event, const Timing &t, const QDateTime &from,
                                     const QDateTime &to, StepBudget &budget)
{
    QList<icaltimetype> starts;
    icalproperty *rule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
    if (!rule) {
        // Without a rule the event's own start is the one candidate. It is not tested against the
        // window here; expand() does that with overlaps().
        starts.append(t.start);
    } else {
        icalrecur_iterator *it = icalrecur_iterator_new(icalproperty_get_rrule(rule), t.start);
        if (!it) {
            // When libical can make no iterator for the rule, the event still counts once, at its
            // own start.
            starts.append(t.start);
        } else {
            int step = 0;
            for (;; ++step) {
                // Steps 0 to 199999 may run, so one series yields at most 200000 starts even when
                // the budget would allow more.
                if (step == kMaxRecurrenceSteps) {
                    budget.markCut();
                    break;
                }
                // The step is paid before the iterator is asked, so starts before the window cost
                // as much as those inside it: a daily event begun ten years ago spends about 3650
                // steps to reach today.
                if (!budget.take())
                    break;
                icaltimetype next = icalrecur_iterator_next(it);
                if (icaltime_is_null_time(next))
                    break;
                // Each start takes the zone and the date-only kind of DTSTART, so toQt() does not
                // depend on what the iterator fills in. A weekly 09:00 in a zone thus stays 09:00
                // there across a daylight-saving change, although its UTC instant moves by an
                // hour.
                next.zone = t.start.zone;
                next.is_date = t.start.is_date;
                const QDateTime at = toQt(next);
                // Starts come in rising order, so the first one at or after `to` ends the series.
                // This is also what stops a rule that has neither COUNT nor UNTIL.
                if (at >= to)
                    break;
                if (!endsBefore(at, t, from))
                    starts.append(next);
            }
            icalrecur_iterator_free(it);
        }
    }
    // `p` is tested before take(), so reaching the end of the list costs no step and does not mark
    // the budget as exhausted. The EXDATE loop below relies on the same order.
    for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p && budget.take();
         p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype value = icalproperty_get_rdate(p);
        // An RDATE holds either a time or a period. Of a period only the start is used; the length
        // comes from the event's Timing.
        icaltimetype time = !icaltime_is_null_time(value.time) ? value.time : value.period.start;
        if (!icaltime_is_null_time(time))
            starts.append(propertyTime(event, p, time));
    }
    // Exclusions are applied last, so they remove starts from the rule, from RDATE and DTSTART
    // alike. They match by instant and not by spelling: 07:00 UTC excludes a summer start written
    // as 09:00 in Europe/Berlin.
    QSet<qint64> excluded;
    for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p && budget.take();
         p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY))
        excluded.insert(instant(toQt(propertyTime(event, p, icalproperty_get_exdate(p)))));
    if (!excluded.isEmpty())
        starts.removeIf([&](const icaltimetype &s) { return excluded.contains(instant(toQt(s))); });
    return starts;
}

// True for a time-zone rule that repeats more often than once a day: its
// expansion would take millions of steps inside libical, where no budget
// reaches. Real zones change a few times a year.
bool finerThanDaily(const icalrecurrencetype &rule)
{
    if (rule.freq == ICAL_SECONDLY_RECURRENCE || rule.freq == ICAL_MINUTELY_RECURRENCE
        || rule.freq == ICAL_HOURLY_RECURRENCE)
        return true;
    // libical marks the end of a BY list with ICAL_RECURRENCE_ARRAY_MAX; a full array has no mark,
    // hence the size check. Two entries already mean several times within a day: a yearly rule
    // with BYHOUR=1,2 counts 2 and is refused, while BYHOUR=2 counts 1 and passes.
    const auto several = [](const short *values, int size) {
        int n = 0;
        while (n < size && values[n] != ICAL_RECURRENCE_ARRAY_MAX)
            ++n;
        return n > 1;
    };
    return several(rule.by_second, ICAL_BY_SECOND_SIZE) || several(rule.by_minute, ICAL_BY_MINUTE_SIZE)
        || several(rule.by_hour, ICAL_BY_HOUR_SIZE);
}

// The rules sit in the zone's STANDARD and DAYLIGHT parts, not in the zone itself, so the children
// are searched. One fine rule is enough to refuse the whole zone.
bool hasFineRule(icalcomponent *zone)
{
    for (icalcomponent *part = icalcomponent_get_first_component(zone, ICAL_ANY_COMPONENT); part;
         part = icalcomponent_get_next_component(zone, ICAL_ANY_COMPONENT)) {
        for (icalproperty *p = icalcomponent_get_first_property(part, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(part, ICAL_RRULE_PROPERTY)) {
            if (finerThanDaily(icalproperty_get_rrule(p)))
                return true;
        }
    }
    return false;
}

// Removes from `parent` the zone definitions with a rule finer than daily;
// returns their TZIDs.
QStringList dropFineZonesOf(icalcomponent *parent)
{
    // Zones are collected first and removed afterwards, because the first/next walk keeps its
    // position inside `parent` and a removal in the middle would disturb it.
    QList<icalcomponent *> refused;
    for (icalcomponent *zone = icalcomponent_get_first_component(parent, ICAL_VTIMEZONE_COMPONENT); zone;
         zone = icalcomponent_get_next_component(parent, ICAL_VTIMEZONE_COMPONENT)) {
        if (hasFineRule(zone))
            refused.append(zone);
    }
    QStringList ids;
    for (icalcomponent *zone : std::as_const(refused)) {
        icalproperty *tzid = icalcomponent_get_first_property(zone, ICAL_TZID_PROPERTY);
        // text() copies the name, which must happen before the zone that owns it is freed below.
        ids.append(tzid ? text(icalproperty_get_tzid(tzid)) : QString());
        icalcomponent_remove_component(parent, zone); // also from the parent's zone table
        // Once removed, the zone no longer belongs to the tree, so freeing the root would not free
        // it.
        icalcomponent_free(zone);
    }
    return ids;
}

// The same for every place an event looks its zones up (resolveZone): the
// calendar and each event in it.
QStringList dropFineZones(icalcomponent *root)
{
    QStringList ids = dropFineZonesOf(root);
    for (icalcomponent *event = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT))
        ids += dropFineZonesOf(event);
    return ids;
}

struct FileOutcome
{
    QStringList refusedZones;
    bool incomplete = false;
    qint64 steps = 0;
};

// Works in two passes, because an override may stand before or after its series in the file. The
// first pass turns instances with a RECURRENCE-ID into occurrences at once and sets the other
// events aside as masters. The second expands the masters and leaves out the starts that an
// override replaces.
void expand(icalcomponent *root, const QString &calendarID, const QDateTime &from, const QDateTime &to,
            StepBudget &budget, KeptOccurrences &out)
{
    // Overridden instances: uid -> original starts they replace.
    QHash<QString, QSet<qint64>> overridden;
    QList<icalcomponent *> masters;
    auto visit = [&](icalcomponent *event) {
        icalproperty *rid = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
        if (!rid) {
            masters.append(event);
            return;
        }
        // A refused step marks the budget as exhausted, and the master loop below then does not
        // start. Expanding a series with only part of its overrides known would bring replaced
        // instances back.
        if (!budget.take())
            return;
        const QDateTime original = toQt(propertyTime(event, rid, icalproperty_get_recurrenceid(rid)));
        // The original start is recorded before the checks that follow, so an instance that is
        // cancelled or moved out of the window still removes it. An instance moved from Tuesday
        // 10:00 to Wednesday adds Wednesday and blocks Tuesday; a cancelled one only blocks
        // Tuesday.
        overridden[text(icalcomponent_get_uid(event))].insert(instant(original));
        const std::optional<Timing> t = timing(event);
        if (!t || cancelled(event))
            return;
        CalendarOccurrence occurrence = describe(event, calendarID);
        occurrence.recurrenceID = original;
        finish(occurrence, toQt(t->start), *t);
        if (overlaps(occurrence, from, to))
            out.add(std::move(occurrence));
    };
    // The text may hold a bare VEVENT with no calendar around it, which the child walk below would
    // miss.
    if (icalcomponent_isa(root) == ICAL_VEVENT_COMPONENT) {
        visit(root);
    } else {
        for (icalcomponent *e = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); e;
             e = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT))
            visit(e);
    }
    for (icalcomponent *event : std::as_const(masters)) {
        if (budget.exhausted())
            break;
        const std::optional<Timing> t = timing(event);
        if (!t || cancelled(event))
            continue;
        const CalendarOccurrence base = describe(event, calendarID);
        // An event with RDATE and no rule recurs as well. The flag decides the key: instances of a
        // series carry their original start in recurrenceID, so occurrenceKey() tells them apart,
        // while a single event keeps its bare uid.
        const bool recurring = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY)
            || icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY);
        const QSet<qint64> replaced = overridden.value(base.uid);
        for (const icaltimetype &s : recurrenceStarts(event, *t, from, to, budget)) {
            const QDateTime start = toQt(s);
            if (replaced.contains(instant(start)))
                continue;
            CalendarOccurrence occurrence = base;
            if (recurring)
                occurrence.recurrenceID = start;
            finish(occurrence, start, *t);
            // This test is still needed after recurrenceStarts(), which checks only the starts
            // made by a rule; a lone DTSTART and the RDATE values come back untested.
            if (overlaps(occurrence, from, to))
                out.add(std::move(occurrence));
        }
    }
}

FileOutcome readText(const QByteArray &ics, const QString &calendarID, const QDateTime &from, const QDateTime &to,
                     qint64 stepsForFile, qint64 &stepsForRead, KeptOccurrences &kept)
{
    FileOutcome outcome;
    ComponentPtr root(icalparser_parse_string(ics.constData()));
    // Text that gives no component yields an empty outcome: no steps, no refused zones, and not
    // marked as incomplete.
    if (!root)
        return outcome;
    // This must run before expand(): converting a time makes libical expand the rules of its zone,
    // and that work is not counted by the budget.
    outcome.refusedZones = dropFineZones(root.get());
    StepBudget budget(stepsForFile, stepsForRead);
    expand(root.get(), calendarID, from, to, budget, kept);
    outcome.incomplete = budget.exhausted();
    outcome.steps = budget.taken();
    return outcome;
}

std::optional<QString> readMetadata(const QString &path)
{
    // A file that is absent, blank or refused by readAll() gives nullopt, so a title falls back to
    // the folder's name and a colour stays unset.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    try {
        const QString value = QString::fromUtf8(RegularFile::readAll(path, kMaxMetadataBytes)).trimmed();
        if (value.isEmpty())
            return std::nullopt;
        return value;
    } catch (const RegularFileError &) {
        return std::nullopt;
    }
}

bool holdsCalendar(const QDir &dir)
{
    // A calendar with no entries has no .ics file yet, so a "displayname" file alone is enough.
    return !dir.entryList({QStringLiteral("*.ics")}, QDir::Files).isEmpty()
        || QFileInfo(dir.filePath(QStringLiteral("displayname"))).isFile();
}

} // namespace

VdirCalendarStore::VdirCalendarStore(QString rootFolder)
    : VdirCalendarStore(std::move(rootFolder), Limits())
{
}

VdirCalendarStore::VdirCalendarStore(QString rootFolder, Limits limits)
    : m_root(std::move(rootFolder))
    , m_limits(limits)
{
}

bool VdirCalendarStore::isAvailable() const
{
    if (m_root.isEmpty())
        return false;
    const QFileInfo info(m_root);
    // Listing a folder takes read permission, but reaching the files in it takes execute
    // permission, so both are asked for.
    return info.isDir() && info.isReadable() && info.isExecutable();
}

// Looks at the root and at most two levels below it, and throws when the root cannot be read. A
// child is an account if one of its own subfolders holds a calendar; otherwise it is a candidate
// calendar itself. A "team" calendar inside "work" gets the id "work/team" and an account title
// from "work".
QList<CalendarCollection> VdirCalendarStore::collections() const
{
    if (!isAvailable())
        fail(CalendarStoreErrorCode::folderUnavailable,
             m_root.isEmpty() ? QStringLiteral("No calendar folder is configured.")
                              : QStringLiteral("The calendar folder %1 cannot be read.").arg(m_root));
    QList<CalendarCollection> out;
    const QDir root(m_root);
    auto add = [&](const QDir &dir, const QString &id, const QString &source) {
        if (!holdsCalendar(dir))
            return;
        CalendarCollection c;
        // The id is what callers pass back: read() filters by it and puts it before file names,
        // and addEvent() finds its target folder by it.
        c.id = id;
        c.path = dir.absolutePath();
        c.title = readMetadata(dir.filePath(QStringLiteral("displayname"))).value_or(dir.dirName());
        c.color = readMetadata(dir.filePath(QStringLiteral("color")));
        c.sourceTitle = source;
        out.append(c);
    };
    add(root, QStringLiteral("."), QString());
    const QStringList children = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable, QDir::Name);
    for (const QString &child : children) {
        const QDir dir(root.filePath(child));
        const QStringList grandchildren = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable, QDir::Name);
        const bool account = std::any_of(grandchildren.begin(), grandchildren.end(),
                                         [&](const QString &name) { return holdsCalendar(QDir(dir.filePath(name))); });
        if (!account) {
            add(dir, child, QString());
            continue;
        }
        // An account folder: its subfolders are its calendars.
        for (const QString &grandchild : grandchildren)
            add(QDir(dir.filePath(grandchild)), child + QLatin1Char('/') + grandchild,
                readMetadata(dir.filePath(QStringLiteral("displayname"))).value_or(child));
    }
    // The order by id is also the order in which read() spends its shared steps, so it decides
    // which files go unread when they run out.
    std::sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.id < b.id; });
    return out;
}

QList<CalendarOccurrence> VdirCalendarStore::occurrencesInText(const QByteArray &ics, const QString &calendarID,
                                                               const QDateTime &from, const QDateTime &to)
{
    // Works under the default Limits, not those of a particular store, and the caller is not told
    // what was cut or dropped.
    const Limits limits{};
    qint64 forRead = limits.stepsPerRead;
    KeptOccurrences kept(limits.occurrencesPerRead);
    readText(ics, calendarID, from, to, limits.stepsPerFile, forRead, kept);
    qint64 dropped = 0;
    return kept.take(dropped);
}

QList<CalendarOccurrence> VdirCalendarStore::occurrences(const QDateTime &from, const QDateTime &to,
                                                         const std::optional<QSet<QString>> &calendarIDs) const
{
    return read(from, to, calendarIDs).occurrences;
}

CalendarReadResult VdirCalendarStore::read(const QDateTime &from, const QDateTime &to,
                                           const std::optional<QSet<QString>> &calendarIDs) const
{
    CalendarReadResult result;
    // The counter and the kept list span all collections: early files leave fewer steps to later
    // ones, and the cap keeps the earliest events of the whole read, not of each calendar.
    qint64 forRead = m_limits.stepsPerRead;
    KeptOccurrences kept(m_limits.occurrencesPerRead);
    for (const CalendarCollection &collection : collections()) {
        // No set means every calendar; an empty set means none.
        if (calendarIDs && !calendarIDs->contains(collection.id))
            continue;
        const QDir dir(collection.path);
        for (const QString &name : dir.entryList({QStringLiteral("*.ics")}, QDir::Files, QDir::Name)) {
            const QString label = collection.id + QLatin1Char('/') + name;
            // With the steps gone, the loop goes on only to name the remaining files, without
            // opening them. If a read has 100 steps and three files need 60 each, the first is
            // complete, the second stops after 40 as incomplete, and the third is listed as
            // unread.
            if (forRead <= 0) {
                result.unreadFiles.append(label);
                continue;
            }
            QByteArray bytes;
            try {
                bytes = RegularFile::readAll(dir.filePath(name), kMaxIcsBytes);
            } catch (const RegularFileError &) {
                continue; // vanished, unreadable or too large: the others still count
            }
            FileOutcome file = readText(bytes, collection.id, from, to, m_limits.stepsPerFile, forRead, kept);
            result.steps += file.steps;
            for (const QString &zone : std::as_const(file.refusedZones))
                result.refusedTimeZones.append(label + QStringLiteral(": ") + zone);
            if (file.incomplete)
                result.incompleteFiles.append(label);
        }
    }
    result.occurrences = kept.take(result.droppedOccurrences);
    // Refused time zones do not trigger this notice on their own; they are reported in the result
    // alone.
    if (result.droppedOccurrences > 0 || !result.incompleteFiles.isEmpty() || !result.unreadFiles.isEmpty()) {
        static const Logger log = Logger::make(QStringLiteral("Calendar"));
        log.notice(u"A calendar read was cut short by its budget: %1 events kept, %2 later ones left out, "
                   u"%3 files not expanded to the end, %4 files not read",
                   pub(result.occurrences.size()), pub(result.droppedOccurrences), pub(result.incompleteFiles.size()),
                   pub(result.unreadFiles.size()));
    }
    return result;
}

QString VdirCalendarStore::addEvent(const QString &calendarID, const NewCalendarEvent &event) const
{
    const QList<CalendarCollection> all = collections();
    const auto it = std::find_if(all.begin(), all.end(), [&](const auto &c) { return c.id == calendarID; });
    if (it == all.end())
        fail(CalendarStoreErrorCode::noCollection, QStringLiteral("There is no calendar \"%1\".").arg(calendarID));

    const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // Times are written in UTC, so the new file needs no zone definition of its own.
    auto utc = [](const QDateTime &value) {
        return icaltime_from_timet_with_zone(value.toSecsSinceEpoch(), 0, icaltimezone_get_utc_timezone());
    };
    ComponentPtr calendar(icalcomponent_vanew(ICAL_VCALENDAR_COMPONENT, icalproperty_new_version("2.0"),
                                              icalproperty_new_prodid("-//Corvane//Corvane for Linux//EN"), nullptr));
    icalcomponent *vevent = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    icalcomponent_add_property(vevent, icalproperty_new_uid(uid.toUtf8().constData()));
    icalcomponent_add_property(vevent, icalproperty_new_dtstamp(utc(QDateTime::currentDateTimeUtc())));
    icalcomponent_add_property(vevent, icalproperty_new_dtstart(utc(event.start)));
    icalcomponent_add_property(vevent, icalproperty_new_dtend(utc(event.end)));
    icalcomponent_add_property(vevent, icalproperty_new_summary(event.title.toUtf8().constData()));
    if (event.notes)
        icalcomponent_add_property(vevent, icalproperty_new_description(event.notes->toUtf8().constData()));
    // From here the calendar owns the event, and its deleter frees both.
    icalcomponent_add_component(calendar.get(), vevent);
    // The text is copied at once, because libical returns it in a temporary buffer that it reuses
    // later.
    const QByteArray bytes(icalcomponent_as_ical_string(calendar.get()));
    try {
        // The fresh uid names the file, so it does not collide with an existing entry, and the
        // .ics ending is what read() looks for. A failed write leaves through fail(), so the uid
        // is returned only once the file is written.
        RegularFile::writeAtomically(QDir(it->path).filePath(uid + QStringLiteral(".ics")), bytes);
    } catch (const RegularFileError &error) {
        fail(CalendarStoreErrorCode::writeFailed, error.message());
    }
    return uid;
}

} // namespace Corvane
