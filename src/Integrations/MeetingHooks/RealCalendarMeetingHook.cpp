/*
 * Turns calendar files into meeting events through a chain of coroutines. The timer loop, the
 * folder watches and outside callers all go through pollOnce(), which takes a numbered ticket and
 * waits; runPolls() does the reads one after another and releases the tickets each one served.
 * readAndReport() copies the settings, reads on a worker and hands the result to report(), which
 * filters the occurrences and sends the new ones. The coroutines that outlast a suspension hold a
 * QPointer and test it before touching the hook again, because the hook may be destroyed
 * meanwhile.
 */
#include "Integrations/MeetingHooks/RealCalendarMeetingHook.h"

#include "Integrations/MeetingHooks/MeetingPlatformDetector.h"
#include "Platform/Calendar/CalendarStoreError.h"
#include "Platform/Calendar/VdirCalendarStore.h"
#include "Platform/BootClock/BootClock.h"
#include "Platform/FileWatch/DirectoryWatch.h"
#include "Platform/Worker.h"

#include <QRegularExpression>

#include <limits>

namespace Corvane {

// What one read on the worker thread brought back.
struct RealCalendarMeetingHook::PollRead
{
    // The value of m_epoch when the read began, compared again when it ends.
    quint64 epoch = 0;
    // Start of the window that was read; report() judges by the same instant which reported
    // occurrences have ended.
    QDateTime now;
    std::optional<QList<CalendarCollection>> collections; // absent: the folder cannot be read
    CalendarReadResult result;
};

RealCalendarMeetingHook::RealCalendarMeetingHook(std::function<QString()> calendarFolder,
                                                 std::chrono::milliseconds lookAhead,
                                                 std::chrono::milliseconds pollInterval,
                                                 VdirCalendarStore::Limits limits)
    : m_folder(std::move(calendarFolder))
    , m_lookAhead(lookAhead)
    , m_pollInterval(pollInterval)
    , m_limits(limits)
    , m_log(Logger::make(QStringLiteral("CalendarMeetingHook")))
{
}

RealCalendarMeetingHook::~RealCalendarMeetingHook()
{
    // Ends the loop's sleep. The loop keeps its own token and a QPointer, so it can finish after
    // the hook is gone.
    if (m_pollCancel)
        m_pollCancel->cancel();
    // Whoever waits for a read stops waiting: none will be reported now.
    releaseWaiters(std::numeric_limits<quint64>::max());
    m_events.finish();
}

std::optional<QString> RealCalendarMeetingHook::colorHex(const std::optional<QString> &color)
{
    if (!color)
        return std::nullopt;
    // The optional last two digits are matched but not captured: "#ff8800cc" gives "#FF8800". A
    // short form such as "#f80" does not match.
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
    // Must be set before the loop starts: the loop takes its token from here, and isRunning()
    // tests for this value.
    m_pollCancel.emplace();
    // Dropping the task does not end the coroutine. It runs on by itself until its token is
    // cancelled or the hook is gone.
    [[maybe_unused]] auto loop = pollLoop(QPointer(this), m_pollInterval, m_pollCancel->token());
    m_log.info(u"Calendar meeting hook started \u2014 lookAhead=%1 s, pollInterval=%2 s",
               pub(double(m_lookAhead.count()) / 1000.0), pub(double(m_pollInterval.count()) / 1000.0));
}

QCoro::Task<void> RealCalendarMeetingHook::stop()
{
    m_watches.clear();
    // Must be cleared together with the watches: if the old paths stayed, the first poll after a
    // restart would find them unchanged and set up no watches.
    m_watchedPaths.clear();
    if (m_pollCancel) {
        m_pollCancel->cancel();
        m_pollCancel.reset();
    }
    // The read on the worker is not interrupted; its epoch just no longer matches. Otherwise its
    // late result would refill m_emitted, cleared next, and a restart would not report those
    // meetings again.
    ++m_epoch;
    m_emitted.clear();
    m_log.debug(u"Calendar meeting hook stopped.");
    co_return;
}

// Static, with the interval passed by value, so that nothing in the loop depends on the hook while
// it is suspended.
QCoro::Task<void> RealCalendarMeetingHook::pollLoop(QPointer<RealCalendarMeetingHook> self,
                                                    std::chrono::milliseconds interval, CancellationToken token)
{
    while (!token.isCancelled()) {
        if (!self)
            co_return;
        auto polling = self->pollOnce();
        co_await std::move(polling);
        if (token.isCancelled())
            co_return;
        // A cancelled sleep throws CancelledError. It is caught here so that an ordinary stop()
        // ends the loop quietly instead of with an exception.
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
    // Listing folders is file-system work too: off the event loop.
    auto listing = runOnWorker([folder = m_folder(), log = m_log] {
        QList<CalendarSummary> out;
        // A store error is logged and gives an empty list, so the caller sees the same answer as
        // for a folder without calendars.
        try {
            for (const CalendarCollection &collection : VdirCalendarStore(folder).collections())
                out.append(summary(collection));
        } catch (const CalendarStoreError &error) {
            log.debug(u"availableCalendars: %1", pub(error.message()));
        }
        return out;
    });
    co_return co_await std::move(listing);
}

void RealCalendarMeetingHook::setEnabledCalendarIDs(std::optional<QSet<QString>> ids)
{
    // Starts no poll, and a read under way keeps the copy it took. m_emitted stays too, so
    // switching a calendar off and on again does not report its meetings twice. The log shows -1
    // when all calendars are enabled.
    m_enabled = std::move(ids);
    m_log.debug(u"enabledCalendarIDs set: %1 calendar(s) (or all)", pub(m_enabled ? qint64(m_enabled->size()) : -1));
}

void RealCalendarMeetingHook::watchCollections(const QList<CalendarCollection> &collections)
{
    QStringList paths;
    for (const CalendarCollection &collection : collections)
        paths.append(collection.path);
    // Runs after each successful read while the hook is running, so unchanged paths keep their
    // watches instead of having them torn down and rebuilt every time. The order of the paths
    // counts as well.
    if (paths == m_watchedPaths)
        return;
    m_watches.clear();
    m_watchedPaths = paths;
    const QPointer<RealCalendarMeetingHook> self(this);
    for (const QString &path : std::as_const(paths)) {
        auto watch = std::make_unique<DirectoryWatch>();
        // An extra poll started here leaves the timer loop's sleep as it is.
        auto changed = [self] {
            if (self && self->isRunning()) {
                [[maybe_unused]] auto polling = self->pollOnce();
            }
        };
        connect(watch.get(), &DirectoryWatch::fileFinished, this, changed);
        connect(watch.get(), &DirectoryWatch::fileRemoved, this, changed);
        connect(watch.get(), &DirectoryWatch::overflowed, this, changed);
        // A watch whose start() returns anything but 0 is destroyed at the end of this round,
        // along with its connections.
        if (watch->start(path) == 0)
            m_watches.push_back(std::move(watch));
    }
}

QCoro::Task<void> RealCalendarMeetingHook::pollOnce()
{
    const AsyncChannel<bool> done;
    // The ticket must be counted before runPolls() is called: that loop only runs while fewer
    // polls are done than asked for.
    m_waiters.push_back(PollWaiter{++m_pollsAsked, done});
    // During a read, further calls only queue up here; a second runPolls() would let reads
    // overlap.
    if (!m_polling) {
        [[maybe_unused]] auto polls = runPolls(QPointer(this));
    }
    auto served = done.next(); // the channel outlives the hook
    co_await std::move(served);
}

void RealCalendarMeetingHook::releaseWaiters(quint64 served)
{
    m_pollsDone = std::max(m_pollsDone, served);
    std::erase_if(m_waiters, [served](const PollWaiter &waiter) {
        if (waiter.ticket > served)
            return false;
        // Ends the wait in pollOnce() without sending a value. Tickets above `served` stay queued
        // for a later read.
        waiter.done.finish();
        return true;
    });
}

QCoro::Task<void> RealCalendarMeetingHook::runPolls(QPointer<RealCalendarMeetingHook> self)
{
    // Reached before the call in pollOnce() returns, since a QCoro task runs at once up to its
    // first suspension; the next pollOnce() therefore sees the flag.
    self->m_polling = true;
    while (self && self->m_pollsDone < self->m_pollsAsked) {
        // One read serves every poll asked for before it began.
        const quint64 served = self->m_pollsAsked;
        auto reading = readAndReport(self);
        co_await std::move(reading);
        // The destructor has already released all waiters.
        if (!self)
            co_return;
        // If tickets 2 and 3 arrive during the read for ticket 1, `served` is 1 here and only the
        // first caller goes on; the next round serves both others with 3. This also runs when the
        // result was dropped after a stop(), so no caller is left waiting.
        self->releaseWaiters(served);
    }
    if (self)
        self->m_polling = false;
}

QCoro::Task<void> RealCalendarMeetingHook::readAndReport(QPointer<RealCalendarMeetingHook> self)
{
    // All that the read needs is copied before the worker starts. The worker gets no pointer to
    // the hook, whose settings may change or which may be destroyed in the meantime.
    const QString folder = self->m_folder();
    const std::optional<QSet<QString>> enabled = self->m_enabled;
    const quint64 epoch = self->m_epoch;
    const std::chrono::milliseconds lookAhead = self->m_lookAhead;
    const VdirCalendarStore::Limits limits = self->m_limits;
    auto work = runOnWorker([folder, enabled, epoch, lookAhead, limits] {
        PollRead read;
        read.epoch = epoch;
        read.now = QDateTime::currentDateTimeUtc();
        const VdirCalendarStore store(folder, limits);
        // Most people have no calendar folder: that is the usual answer, not
        // a failure to throw for on every poll.
        if (!store.isAvailable())
            return read;
        try {
            read.collections = store.collections();
            // With an empty set no events are read, but the collections are still listed, so their
            // folders stay watched.
            if (!enabled || !enabled->isEmpty())
                read.result = store.read(read.now, read.now.addMSecs(lookAhead.count()), enabled);
        } catch (const CalendarStoreError &) {
            read.collections.reset(); // no calendars to read: nothing to report
        }
        return read;
    });
    const PollRead read = co_await std::move(work);
    // isRunning() would not be enough: after a quick stop() and start() it is true again, and only
    // the epoch tells the old read from a new one.
    if (self && read.epoch == self->m_epoch)
        self->report(read);
}

void RealCalendarMeetingHook::report(const PollRead &read)
{
    // Occurrences that have ended can never come back into the window.
    for (auto it = m_emitted.begin(); it != m_emitted.end();) {
        // An end equal to `now` counts as ended. This comes before the return below, so keys also
        // expire while the folder cannot be read.
        if (it.value() <= read.now)
            it = m_emitted.erase(it);
        else
            ++it;
    }
    // The watches and the remaining keys are kept, so a folder that comes back does not have its
    // meetings reported a second time.
    if (!read.collections)
        return;
    // pollOnce() also works without start(): meetings are then reported, but no folder is watched.
    if (isRunning())
        watchCollections(*read.collections);
    const CalendarReadResult &result = read.result;
    for (const QString &zone : result.refusedTimeZones)
        m_log.notice(u"Calendar time zone refused (a rule repeats more often than daily): %1", priv(zone));
    for (const QString &file : result.incompleteFiles)
        m_log.notice(u"Calendar file read in part (its recurrences take too many steps): %1", priv(file));
    if (!result.unreadFiles.isEmpty())
        m_log.notice(u"Calendar read stopped after %1 recurrence steps; %2 file(s) left unread", pub(result.steps),
                     pub(qint64(result.unreadFiles.size())));
    for (const CalendarOccurrence &occurrence : result.occurrences) {
        // The key is built from the uid. Without one, unrelated events could share a key and only
        // the first would be reported.
        if (occurrence.uid.isEmpty())
            continue;
        const QString key = occurrence.occurrenceKey();
        if (m_emitted.contains(key))
            continue;
        const std::optional<QString> platform = MeetingPlatformDetector::detect(
            {occurrence.location, occurrence.url, occurrence.notes});
        if (!platform)
            continue; // looked at again next time: a link may be added later
        // Tested before the key is stored, so an entry whose dates are corrected later can still
        // be reported.
        if (!occurrence.start.isValid() || !occurrence.end.isValid())
            continue;
        // Kept until the end, not the start, because a running meeting still overlaps the window.
        // One from 10:00 to 11:00 is sent by a poll at 9:56, skipped by those at 10:01 and 10:06,
        // and forgotten by the first poll from 11:00 on.
        m_emitted.insert(key, occurrence.end);
        m_log.info(u"Calendar meeting detected: platform=%1 startsAt=%2", pub(*platform),
                   pub(occurrence.start.toUTC().toString(Qt::ISODate)));
        m_events.send(
            MeetingUpcoming{key, occurrence.title, *platform, occurrence.start, occurrence.end, occurrence.calendarID});
    }
}

} // namespace Corvane

#include "moc_RealCalendarMeetingHook.cpp"
