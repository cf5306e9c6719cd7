#include "Platform/TextFormat.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace Corvane {

QString uuidText(const QUuid &uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> parseUuid(QStringView text)
{
    static const QRegularExpression form(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    if (!form.match(text.toString()).hasMatch())
        return std::nullopt;
    return QUuid::fromString(text);
}

QString iso8601(const QDateTime &dateTime)
{
    return dateTime.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'"));
}

std::optional<QDateTime> parseIso8601(QStringView text, FractionalSeconds fraction)
{
    static const QRegularExpression form(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})[Tt](\\d{2}):(\\d{2}):(\\d{2})(\\.\\d+)?(?:([Zz])|([+-])(\\d{2}):(\\d{2}))$"));
    const auto match = form.match(text.toString());
    if (!match.hasMatch())
        return std::nullopt;
    if (match.hasCaptured(7) && fraction == FractionalSeconds::Rejected)
        return std::nullopt;

    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    int msec = 0;
    if (match.hasCaptured(7)) {
        // ".5" -> 500 ms, ".123456" -> 123 ms (truncated).
        const QString digits = (match.captured(7).mid(1) + QStringLiteral("000")).left(3);
        msec = digits.toInt();
    }
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(), msec);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;

    int offsetSeconds = 0;
    if (!match.hasCaptured(8)) {
        const int hours = match.captured(10).toInt();
        const int minutes = match.captured(11).toInt();
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offsetSeconds = (hours * 3600 + minutes * 60) * (match.captured(9) == QLatin1String("-") ? -1 : 1);
    }
    const QDateTime local(date, time, QTimeZone(offsetSeconds));
    if (!local.isValid())
        return std::nullopt;
    return local.toUTC();
}

QString isoDate(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

std::optional<QDate> parseIsoDate(QStringView text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const auto match = form.match(text.toString());
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString moneyText(double amount, const QString &currencyCode, int minFractionDigits, int maxFractionDigits)
{
    maxFractionDigits = std::clamp(maxFractionDigits, 0, 9);
    minFractionDigits = std::clamp(minFractionDigits, 0, maxFractionDigits);
    const double scale = std::pow(10.0, maxFractionDigits);
    double scaled = std::isfinite(amount) ? std::nearbyint(amount * scale) : 0.0;
    int digits = maxFractionDigits;
    while (digits > minFractionDigits && std::fmod(scaled, 10.0) == 0) {
        scaled /= 10;
        --digits;
    }
    const double rounded = scaled / std::pow(10.0, digits);
    const bool negative = rounded < 0;
    const QString number = QLocale().toString(std::fabs(rounded), 'f', digits);
    const QString sign = negative ? QLocale().negativeSign() : QString();
    if (currencyCode == QLatin1String("USD"))
        return sign + u'$' + number;
    return sign + currencyCode + u' ' + number;
}

QString byteCountText(qint64 bytes)
{
    if (bytes == 0)
        //% "Zero KB"
        return qtTrId("format.bytes.zero");
    const QString sign = bytes < 0 ? QStringLiteral("-") : QString();
    // Magnitude as double avoids overflow for INT64_MIN.
    const double magnitude = std::fabs(double(bytes));
    if (magnitude < 1000)
        //% "%n byte(s)"
        return sign + qtTrId("format.bytes.count", int(magnitude));

    struct Unit
    {
        const char *name;
        int decimals;
    };
    static constexpr Unit units[] = {{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}, {"EB", 2}};
    double value = magnitude / 1000.0;
    std::size_t index = 0;
    auto rounded = [](double v, int decimals) {
        const double scale = std::pow(10.0, decimals);
        return std::floor(v * scale + 0.5) / scale;
    };
    // Move up a unit when rounding reaches 1000 ("1000 KB" reads as "1 MB").
    while (index + 1 < std::size(units) && rounded(value, units[index].decimals) >= 1000.0) {
        value /= 1000.0;
        ++index;
    }
    QString number = QString::number(rounded(value, units[index].decimals), 'f', units[index].decimals);
    if (number.contains(QLatin1Char('.'))) {
        while (number.endsWith(QLatin1Char('0')))
            number.chop(1);
        if (number.endsWith(QLatin1Char('.')))
            number.chop(1);
    }
    return sign + number + QLatin1Char(' ') + QLatin1String(units[index].name);
}

QString durationText(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        return QStringLiteral("0:00");
    const qint64 total = qint64(std::floor(seconds));
    const qint64 hours = total / 3600;
    const qint64 minutes = (total % 3600) / 60;
    const qint64 secs = total % 60;
    if (hours > 0) {
        return QStringLiteral("%1:%2:%3")
            .arg(hours)
            .arg(minutes, 2, 10, QLatin1Char('0'))
            .arg(secs, 2, 10, QLatin1Char('0'));
    }
    return QStringLiteral("%1:%2").arg(minutes).arg(secs, 2, 10, QLatin1Char('0'));
}

} // namespace Corvane
