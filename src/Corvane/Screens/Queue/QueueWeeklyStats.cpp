/*
 * Sums up the transcripts made since a given moment as three labelled display rows: recorded
 * length, words and distinct speakers. weekStart() gives that moment, and rows() makes one pass
 * from each transcript to its recording and its segments, then hands the totals to
 * formatCaptured() and the locale. Nothing is kept between calls, so the numbers are as fresh as
 * the context's fetch.
 */
#include "Corvane/Screens/Queue/QueueWeeklyStats.h"

#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Models/Transcript.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/Predicate.h"

#include <QSet>

#include <cmath>

namespace Corvane {

QDateTime QueueWeeklyStats::weekStart(const QDateTime &now, const QLocale &locale)
{
    if (!now.isValid())
        return {};
    const QDate today = now.toLocalTime().date();
    // The + 7 keeps the left side of % from going negative, which would give a negative remainder.
    // With weeks starting on Sunday (7), a Wednesday (3) gives (3 - 7 + 7) % 7 = 3 days back; the
    // first day itself gives 0.
    const int daysIntoWeek = (today.dayOfWeek() - int(locale.firstDayOfWeek()) + 7) % 7;
    return QDateTime(today.addDays(-daysIntoWeek), QTime(0, 0));
}

std::vector<QueueWeeklyStats::Row> QueueWeeklyStats::rows(ModelContext &context, const QDateTime &since,
                                                          const QLocale &locale)
{
    if (!since.isValid())
        return {};
    FetchDescriptor<Transcript> descriptor;
    descriptor.predicate = Transcript::Keys::createdAt >= since;
    const auto transcripts = context.fetch(descriptor);
    if (transcripts.empty())
        return {};

    double seconds = 0;
    qint64 words = 0;
    // Speakers by their row, read from the segment's link without loading them.
    QSet<qint64> voices;
    for (const auto &transcript : transcripts) {
        const auto recording = transcript->recording();
        // One NaN or infinite length would spoil the whole sum, and formatCaptured() would then
        // write "0m" for the week.
        if (recording && std::isfinite(recording->durationSeconds()))
            seconds += recording->durationSeconds();
        for (const auto &segment : transcript->segments()) {
            words += wordCount(segment->text());
            const SqlValue speaker = columnValue(*segment, Segment::Keys::speaker.index);
            if (const auto *row = std::get_if<qint64>(&speaker))
                voices.insert(*row);
            else if (const auto unsaved = segment->speaker())
                voices.insert(unsaved->persistentModelID().rowId);
        }
    }
    return {
        //% "Captured"
        {QStringLiteral("captured"), qtTrId("queue.stats.captured"), formatCaptured(seconds)},
        //% "Words"
        {QStringLiteral("words"), qtTrId("queue.stats.words"), locale.toString(words)},
        //% "Voices"
        {QStringLiteral("voices"), qtTrId("queue.stats.voices"), locale.toString(qint64(voices.size()))},
    };
}

QString QueueWeeklyStats::formatCaptured(double seconds)
{
    // Rounding comes before the split into hours, so the minutes part cannot read 60: 7190 s is
    // 119.8 minutes, becomes 120 and reads "2h 00m".
    const double rounded = std::isfinite(seconds) && seconds > 0 ? std::round(seconds / 60) : 0;
    const auto minutes = qint64(rounded);
    if (minutes < 60)
        return QStringLiteral("%1m").arg(minutes);
    return QStringLiteral("%1h %2m").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

qint64 QueueWeeklyStats::wordCount(const QString &text)
{
    // The pieces between spaces that are not empty: each starts where a
    // non-space follows a space or the start of the text.
    qint64 words = 0;
    // Carries over from one character to the next, so a run of spaces counts once: "a  b" gives 2.
    bool inWord = false;
    for (const QChar c : text) {
        const bool space = c == QLatin1Char(' ');
        if (!space && !inWord)
            ++words;
        inWord = !space;
    }
    return words;
}

} // namespace Corvane
