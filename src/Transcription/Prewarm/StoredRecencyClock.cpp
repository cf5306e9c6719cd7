#include "Transcription/Prewarm/StoredRecencyClock.h"

#include "Models/Transcript.h"
#include "Platform/SerialService.h"
#include "Platform/Store/FetchDescriptor.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ReadAway.h"

#include <QThread>

namespace Corvane {

StoredRecencyClock::StoredRecencyClock(ModelContext &modelContext, QTimeZone timeZone, Now now, QObject *parent)
    : QObject(parent)
    , m_context(modelContext)
    , m_timeZone(std::move(timeZone))
    , m_now(std::move(now))
{
}

int StoredRecencyClock::wholeDaysBetween(const QDateTime &from, const QDateTime &to, const QTimeZone &timeZone)
{
    const QDateTime start = from.toTimeZone(timeZone);
    const QDateTime end = to.toTimeZone(timeZone);
    qint64 days = start.date().daysTo(end.date());
    // A day counts once its wall-clock time has come round again.
    if (days > 0 && start.addDays(days) > end)
        --days;
    else if (days < 0 && start.addDays(days) < end)
        ++days;
    return int(days);
}

QCoro::Task<int> StoredRecencyClock::daysSinceLastTranscribe()
{
    if (QThread::currentThread() != thread())
        co_await ResumeOn(this);
    QDateTime created;
    try {
        // Sorting a large library by date takes a while: read away from the
        // GUI thread, which this clock is asked on at launch.
        auto reading = readAway(m_context, [](ModelContext &context) {
            FetchDescriptor<Transcript> newest;
            newest.sortBy = {SortDescriptor<Transcript>::reverse(Transcript::Keys::createdAt)};
            newest.propertiesToFetch = {Transcript::Keys::createdAt};
            newest.fetchLimit = 1;
            const auto rows = context.fetch(newest);
            return rows.empty() ? QDateTime() : rows.front()->createdAt();
        });
        const QDateTime newest = co_await std::move(reading);
        created = newest;
    } catch (const std::exception &) {
        // A store that cannot answer counts as "no transcript": the gate then
        // treats the user as recent rather than never warming.
        co_return noTranscript;
    }
    if (!created.isValid())
        co_return noTranscript;
    co_return wholeDaysBetween(created, m_now(), m_timeZone);
}

} // namespace Corvane

#include "moc_StoredRecencyClock.cpp"
