/*
 * Converts between a report's end time and its file name. fileNameFor() writes UTC with dashes for
 * colons, and parseStem() restores the colons and leaves the strict check to
 * parseInternetDateTime().
 */
#include "Diagnostics/DiagnosticReport.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace Corvane {

namespace {

std::optional<QDateTime> parseInternetDateTime(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})[Tt](\d{2}):(\d{2}):(\d{2})(?:([Zz])|([+-])(\d{2}):(\d{2}))$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    // The pattern checks digits only; month 13 or second 60 is refused here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    int offsetSeconds = 0;
    if (match.captured(7).isEmpty()) {
        const int hours = match.captured(9).toInt();
        const int minutes = match.captured(10).toInt();
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offsetSeconds = (hours * 3600 + minutes * 60) * (match.captured(8) == QLatin1String("-") ? -1 : 1);
    }
    const QDateTime local(date, time, Qt::UTC);
    // The offset is subtracted to reach UTC: 14:30:00+02:00 gives 7200 seconds and becomes
    // 12:30:00.
    return local.addSecs(-offsetSeconds);
}

} // namespace

QString DiagnosticReport::fileNameFor(const QDateTime &endTime)
{
    const QString text = endTime.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
    // 14:30:00 UTC on 15 January 2025 becomes "2025-01-15T14-30-00Z.json".
    return QString(text).replace(QLatin1Char(':'), QLatin1Char('-')) + QStringLiteral(".json");
}

std::optional<QDateTime> DiagnosticReport::parseStem(const QString &stem)
{
    const qsizetype t = stem.indexOf(QLatin1Char('T'));
    if (t < 0)
        return parseInternetDateTime(stem);
    QString time = stem.mid(t + 1);
    // The search starts after the "T", so the date keeps its dashes. "14-30-00-05:00" becomes
    // "14:30:00-05:00", which stands for 19:30 UTC.
    for (int replaced = 0, at = 0; replaced < 2; ++replaced) {
        at = int(time.indexOf(QLatin1Char('-'), at));
        if (at < 0)
            break;
        time[at] = QLatin1Char(':');
    }
    return parseInternetDateTime(stem.left(t) + QLatin1Char('T') + time);
}

} // namespace Corvane
