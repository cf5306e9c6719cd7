/*
 * Turns a moment into a short phrase by trying ever longer spans, so the order of the tests
 * matters: elapsed seconds decide below one hour, calendar days after that.
 */
#include "Platform/RelativeWhen.h"

#include <QLocale>

namespace Corvane {

QString relativeWhen(const QDateTime &at, const QDateTime &now)
{
    return RelativeWhen(now).text(at);
}

RelativeWhen::RelativeWhen(QDateTime now)
    : m_now(std::move(now))
    , m_zone(QTimeZone::systemTimeZone())
    , m_today(m_now.toTimeZone(m_zone).date())
{
}

QString RelativeWhen::text(const QDateTime &at) const
{
    if (!at.isValid())
        return {};
    const qint64 seconds = at.secsTo(m_now);
    // A time later than now gives a negative count and lands here too.
    if (seconds < 60)
        //% "just now"
        return qtTrId("home.recent.when.justNow");
    if (seconds < 3600)
        //% "%n minute(s) ago"
        return qtTrId("home.recent.when.minutes", int(seconds / 60));
    const QDate day = at.toTimeZone(m_zone).date();
    const qint64 days = day.daysTo(m_today);
    if (days == 0)
        //% "%n hour(s) ago"
        return qtTrId("home.recent.when.hours", int(seconds / 3600));
    // Midnight decides, not 24 hours: 23:00 seen at 01:00 is "yesterday", though two hours old.
    if (days == 1)
        //% "yesterday"
        return qtTrId("home.recent.when.yesterday");
    if (days < 7)
        //% "%n day(s) ago"
        return qtTrId("home.recent.when.days", int(days));
    return QLocale().toString(day, QLocale::ShortFormat);
}

} // namespace Corvane
