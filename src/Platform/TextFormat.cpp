/*
 * Turns identifiers, dates, money, sizes and durations into text, and reads identifiers and dates
 * back. The parsers check the shape of the text first and its values second, and return nullopt
 * instead of guessing. The writers round or truncate to the precision shown. Functions are
 * independent of each other and share no changing state; money follows the default QLocale, while
 * byte sizes are written with "." as the decimal separator.
 */
#include "Platform/TextFormat.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace Corvane {

QString uuidText(const QUuid &uuid)
{
    // Written digit by digit into one string: a long list keys its rows by
    // thousands of these, and the lower-case text upper-cased costs two.
    static constexpr char digits[] = "0123456789ABCDEF";
    // Shifting the fields apart puts the most significant byte first whatever the byte order of
    // the machine.
    const uchar bytes[16] = {uchar(uuid.data1 >> 24), uchar(uuid.data1 >> 16), uchar(uuid.data1 >> 8),
                             uchar(uuid.data1),       uchar(uuid.data2 >> 8),  uchar(uuid.data2),
                             uchar(uuid.data3 >> 8),  uchar(uuid.data3),       uuid.data4[0],
                             uuid.data4[1],           uuid.data4[2],           uuid.data4[3],
                             uuid.data4[4],           uuid.data4[5],           uuid.data4[6],
                             uuid.data4[7]};
    QString text(36, Qt::Uninitialized);
    QChar *out = text.data();
    for (int i = 0; i < 16; ++i) {
        // Hyphens go before bytes 4, 6, 8 and 10, giving groups of 8, 4, 4, 4 and 12 digits. With
        // 32 digits and 4 hyphens the loop fills exactly the 36 characters reserved above.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            *out++ = u'-';
        *out++ = QLatin1Char(digits[bytes[i] >> 4]);
        *out++ = QLatin1Char(digits[bytes[i] & 0xF]);
    }
    return text;
}

// Stricter than QUuid::fromString, which also takes text in braces: only the plain 36-character
// form passes, in upper or lower case.
std::optional<QUuid> parseUuid(QStringView text)
{
    // 8-4-4-4-12 hex digits, checked by hand: a store reads one per record
    // it loads, tens of thousands for a long transcript.
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (dash ? c != u'-' : !hex)
            return std::nullopt;
    }
    return QUuid::fromString(text);
}

// Fractions of a second are dropped, not rounded: 12:00:00.999 is written as 12:00:00. Reading the
// text back therefore gives the moment to the whole second.
QString iso8601(const QDateTime &dateTime)
{
    return dateTime.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'"));
}

std::optional<QDateTime> parseIso8601(QStringView text, FractionalSeconds fraction)
{
    // Groups 1 to 6 are date and time, 7 the fraction with its dot, 8 the "Z", 9 to 11 the sign,
    // hours and minutes of an offset. One of "Z" or an offset is required, so a time without a
    // zone is refused.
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
    // The expression checks only digit counts; this refuses values such as February 30, hour 24 or
    // second 60.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;

    int offsetSeconds = 0;
    if (!match.hasCaptured(8)) {
        const int hours = match.captured(10).toInt();
        const int minutes = match.captured(11).toInt();
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        // "+02:30" gives 9000 and "-05:00" gives -18000. The offset is how far local time is ahead
        // of UTC, so 12:00+02:30 comes back as 09:30 UTC.
        offsetSeconds = (hours * 3600 + minutes * 60) * (match.captured(9) == QLatin1String("-") ? -1 : 1);
    }
    const QDateTime local(date, time, QTimeZone(offsetSeconds));
    // Also catches an offset that passes the check above but is larger than QTimeZone supports.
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
    // The maximum is clamped first because it is the upper bound for the minimum; std::clamp needs
    // its bounds in order. A minimum above the maximum is thus lowered to it.
    maxFractionDigits = std::clamp(maxFractionDigits, 0, 9);
    minFractionDigits = std::clamp(minFractionDigits, 0, maxFractionDigits);
    const double scale = std::pow(10.0, maxFractionDigits);
    // Working on a whole number of the smallest digits makes trailing zeros easy to test. Under
    // the default rounding mode ties go to the even digit: 0.125 with two digits becomes 12, shown
    // as 0.12. NaN and infinity count as 0.
    double scaled = std::isfinite(amount) ? std::nearbyint(amount * scale) : 0.0;
    int digits = maxFractionDigits;
    // Drops trailing zeros down to the minimum. 1.5 with 2 to 4 digits starts as 15000 with 4
    // digits, passes 1500 with 3 and stops at 150 with 2: "1.50" in an English locale.
    while (digits > minFractionDigits && std::fmod(scaled, 10.0) == 0) {
        scaled /= 10;
        --digits;
    }
    const double rounded = scaled / std::pow(10.0, digits);
    // Tested after rounding, so -0.001 with two digits shows no minus sign. The sign is written
    // before the currency, as in "-$1.50".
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
    // Units are powers of 1000, not 1024, and the larger ones show more decimals.
    static constexpr Unit units[] = {{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}, {"EB", 2}};
    double value = magnitude / 1000.0;
    std::size_t index = 0;
    // Rounds halves up, which holds because the sign was split off before: 1,250,000 bytes are
    // 1.25 MB and read "1.3 MB".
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
    // Only zeros after a decimal point may go: "2.00" becomes "2", but "100" without a point must
    // not shrink to "1".
    if (number.contains(QLatin1Char('.'))) {
        while (number.endsWith(QLatin1Char('0')))
            number.chop(1);
        if (number.endsWith(QLatin1Char('.')))
            number.chop(1);
    }
    return sign + number + QLatin1Char(' ') + QLatin1String(units[index].name);
}

// Whole seconds elapsed, never rounded up: 59.9 gives "0:59". Negative, NaN and infinite input
// reads "0:00".
QString durationText(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        return QStringLiteral("0:00");
    const qint64 total = qint64(std::floor(seconds));
    const qint64 hours = total / 3600;
    const qint64 minutes = (total % 3600) / 60;
    const qint64 secs = total % 60;
    // Minutes are padded only behind an hour: 3661 seconds give "1:01:01", 75 give "1:15". Hours
    // are not wrapped into days.
    if (hours > 0) {
        return QStringLiteral("%1:%2:%3")
            .arg(hours)
            .arg(minutes, 2, 10, QLatin1Char('0'))
            .arg(secs, 2, 10, QLatin1Char('0'));
    }
    return QStringLiteral("%1:%2").arg(minutes).arg(secs, 2, 10, QLatin1Char('0'));
}

} // namespace Corvane
