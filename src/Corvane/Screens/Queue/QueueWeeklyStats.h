#pragma once

// This week's numbers for the queue's in-flight rail, over the transcripts
// made since the start of the current week (local time, the week starting on
// the locale's first day; no upper bound):
//   captured  the sum of their recordings' lengths (none adds 0), as
//             formatCaptured() writes it
//   words     the pieces of every segment's text between U+0020 spaces,
//             empty pieces not counted (a tab or a line break joins words)
//   voices    the distinct speakers of their segments (segments without one
//             are skipped)
// Counts are written in `locale` (grouping included). No transcript this
// week: no rows at all.

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <vector>

namespace Corvane {

class ModelContext;

class QueueWeeklyStats
{
public:
    struct Row
    {
        QString key; // "captured", "words", "voices"
        QString label;
        QString value;
        bool operator==(const Row &) const = default;
    };

    // Midnight (local time) of the locale's first day of the week that holds
    // `now`; invalid when `now` is.
    static QDateTime weekStart(const QDateTime &now, const QLocale &locale);
    static std::vector<Row> rows(ModelContext &context, const QDateTime &since, const QLocale &locale);

    // Whole minutes, rounded half away from zero: under an hour "45m", else
    // "2h 05m" (3570 s read 1h 00m). Not finite or negative: "0m".
    static QString formatCaptured(double seconds);
    static qint64 wordCount(const QString &text);
};

} // namespace Corvane
