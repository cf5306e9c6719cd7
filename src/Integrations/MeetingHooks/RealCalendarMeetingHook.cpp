#include "Integrations/MeetingHooks/RealCalendarMeetingHook.h"

#include "Integrations/MeetingHooks/MeetingPlatformDetector.h"
#include "Platform/Calendar/CalendarStoreError.h"
#include "Platform/Calendar/VdirCalendarStore.h"
#include "Platform/BootClock/BootClock.h"
#include "Platform/FileWatch/DirectoryWatch.h"

#include <QRegularExpression>

namespace Corvane {

RealCalendarMeetingHook::RealCalendarMeetingHook(std::function<QString()> calendarFolder,
                                                 std::chrono::milliseconds lookAhead,
                                                 std::chrono::milliseconds pollInterval)
    : m_folder(std::move(calendarFolder))
    , m_lookAhead(lookAhead)
    , m_pollInterval(pollInterval)
    , m_log(Logger::make(QStringLiteral("CalendarMeetingHook")))
{
}

RealCalendarMeetingHook::~RealCalendarMeetingHook()
{
    if (m_pollCancel)
        m_pollCancel->cancel();
    m_events.finish();
}

std::optional<QString> RealCalendarMeetingHook::colorHex(const std::optional<QString> &color)
{
    if (!color)
        return std::nullopt;
    static const QRegularExpression hex(QStringLiteral("^#?([0-9A-Fa-f]{6})(?:[0-9A-Fa-f]{2})?$"));
    const QRegularExpressionMatch match = hex.match(color->trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    return QLatin1Char('#') + match.captured(1).toUpper();
}

CalendarSummary RealCalendarMeetingHook::summary(const CalendarCollection &collection)
{
    return CalendarSummary{collection.id, collection.title, colorHex(collection.color), collection.sourceTitle};
}

QCoro::Task<void> RealCalendarMeetingHook::start()
{
    if (m_pollCancel) {
        m_log.debug(u"start() called while already running \u2014 no-op.");
        co_return;
    }
    m_pollCancel.emplace();
    pollLoop(QPointer(this), m_pollInterval, m_pollCancel->token());
    m_log.info(u"Calendar meeting hook started \u2014 lookAhead=%1 s, pollInterval=%2 s",
               pub(double(m_lookAhead.count()) / 1000.0), pub(double(m_pollInterval.count()) / 1000.0));
}

QCoro::Task<void> RealCalendarMeetingHook::stop()
{
    m_watches.clear();
    m_watchedPaths.clear();
    if (m_pollCancel) {
        m_pollCancel->cancel();
        m_pollCancel.reset();
    }
    m_emitted.clear();
    m_log.debug(u"Calendar meeting hook stopped.");
    co_return;
}

QCoro::Task<void> RealCalendarMeetingHook::pollLoop(QPointer<RealCalendarMeetingHook> self,
                                                    std::chrono::milliseconds interval, CancellationToken token)
{
    while (!token.isCancelled()) {
        if (self)
            self->pollOnce();
        if (token.isCancelled())
            co_return;
        bool slept = true;
        try {
            co_await BootClock::sleepFor(std::chrono::duration_cast<std::chrono::milliseconds>(interval), token);
        } catch (const CancelledError &) {
            slept = false;
        }
        if (!slept)
            co_return;
    }
}

QCoro::Task<QList<CalendarSummary>> RealCalendarMeetingHook::availableCalendars()
{
    QList<CalendarSummary> out;
    try {
        for (const CalendarCollection &collection : VdirCalendarStore(m_folder()).collections())
            out.append(summary(collection));
    } catch (const CalendarStoreError &error) {
        m_log.debug(u"availableCalendars: %1", pub(error.message()));
    }
    co_return out;
}

void RealCalendarMeetingHook::setEnabledCalendarIDs(std::optional<QSet<QString>> ids)
{
    m_enabled = std::move(ids);
    m_log.debug(u"enabledCalendarIDs set: %1 calendar(s) (or all)", pub(m_enabled ? qint64(m_enabled->size()) : -1));
}

void RealCalendarMeetingHook::watchCollections(const QList<CalendarCollection> &collections)
{
    QStringList paths;
    for (const CalendarCollection &collection : collections)
        paths.append(collection.path);
    if (paths == m_watchedPaths)
        return;
    m_watches.clear();
    m_watchedPaths = paths;
    const QPointer<RealCalendarMeetingHook> self(this);
    for (const QString &path : std::as_const(paths)) {
        auto watch = std::make_unique<DirectoryWatch>();
        auto changed = [self] {
            if (self && self->isRunning())
                self->pollOnce();
        };
        connect(watch.get(), &DirectoryWatch::fileFinished, this, changed);
        connect(watch.get(), &DirectoryWatch::fileRemoved, this, changed);
        connect(watch.get(), &DirectoryWatch::overflowed, this, changed);
        if (watch->start(path) == 0)
            m_watches.push_back(std::move(watch));
    }
}

void RealCalendarMeetingHook::pollOnce()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime windowEnd = now.addMSecs(m_lookAhead.count());
    // Occurrences that have ended can never come back into the window.
    for (auto it = m_emitted.begin(); it != m_emitted.end();) {
        if (it.value() <= now)
            it = m_emitted.erase(it);
        else
            ++it;
    }
    const VdirCalendarStore store(m_folder());
    QList<CalendarOccurrence> occurrences;
    try {
        const QList<CalendarCollection> collections = store.collections();
        if (isRunning())
            watchCollections(collections);
        if (m_enabled && m_enabled->isEmpty())
            return;
        occurrences = store.occurrences(now, windowEnd, m_enabled);
    } catch (const CalendarStoreError &) {
        return; // no calendars to read: nothing to report
    }
    for (const CalendarOccurrence &occurrence : std::as_const(occurrences)) {
        if (occurrence.uid.isEmpty())
            continue;
        const QString key = occurrence.occurrenceKey();
        if (m_emitted.contains(key))
            continue;
        const std::optional<QString> platform = MeetingPlatformDetector::detect(
            {occurrence.location, occurrence.url, occurrence.notes});
        if (!platform)
            continue; // looked at again next time: a link may be added later
        if (!occurrence.start.isValid() || !occurrence.end.isValid())
            continue;
        m_emitted.insert(key, occurrence.end);
        m_log.info(u"Calendar meeting detected: platform=%1 startsAt=%2", pub(*platform),
                   pub(occurrence.start.toUTC().toString(Qt::ISODate)));
        m_events.send(
            MeetingUpcoming{key, occurrence.title, *platform, occurrence.start, occurrence.end, occurrence.calendarID});
    }
}

} // namespace Corvane
