#pragma once

// How long ago something happened, as lists and menus show it: "just now",
// "5 minutes ago", "2 hours ago", "yesterday", "3 days ago", else the day
// ("12 Mar 2026"). Days are counted in the local zone.
//
// One object serves many times against one `now`: the local zone and today's
// date are looked up once, and each time is placed in that zone without
// asking the C library (which rereads the zone file at every conversion).

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace Corvane {

class RelativeWhen
{
public:
    explicit RelativeWhen(QDateTime now);
    // "" for an invalid time.
    QString text(const QDateTime &at) const;

private:
    QDateTime m_now;
    QTimeZone m_zone;
    QDate m_today;
};

// RelativeWhen(now).text(at).
QString relativeWhen(const QDateTime &at, const QDateTime &now);

} // namespace Corvane
