#pragma once

// Small text forms shared across the app: identifiers, timestamps, sizes and
// durations as the user and the stored files see them.

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

namespace Corvane {

// "E621E1F8-C36C-495A-93FC-0C247A3E6E5F": upper-case, hyphens, no braces.
QString uuidText(const QUuid &uuid);

// Reads the 36-character hyphenated form in either letter case (no braces, no
// blanks); nullopt for anything else.
std::optional<QUuid> parseUuid(QStringView text);

// ISO 8601 internet date-time in UTC to whole seconds: "2025-03-04T09:05:00Z".
// A fraction of a second is dropped (truncated), never rounded up.
QString iso8601(const QDateTime &dateTime);

enum class FractionalSeconds { Rejected, Accepted };

// Reads an internet date-time: "YYYY-MM-DDTHH:MM:SS" then "Z" or "+HH:MM"/"-HH:MM".
// With FractionalSeconds::Accepted a fraction (".5", ".123456") is allowed and
// kept to the millisecond. The result is in UTC; nullopt when the text is not of
// that form or names no real moment (month 13, 25 o'clock).
std::optional<QDateTime> parseIso8601(QStringView text, FractionalSeconds fraction = FractionalSeconds::Rejected);

// The full-date form "2025-03-04" (UTC calendar day) and its reader.
QString isoDate(const QDate &date);
std::optional<QDate> parseIsoDate(QStringView text);

// Byte counts in decimal units (1 KB = 1000 bytes) as file sizes are shown:
// "Zero KB", "1 byte", "999 bytes", "1 KB", "12 KB" (whole kilobytes), "1.2 MB"
// (one decimal), "3.41 GB", "1.5 TB" (up to two decimals); trailing zeros
// dropped, halves rounded up. Negative counts get a leading minus.
QString byteCountText(qint64 bytes);

// A sum of money, the one way costs are written: "$0.003", "$1,234.50".
// The dollar sign stands in front whatever the locale; the amount has the
// current locale's digits and separators. Rounded to `maxFractionDigits`
// (ties to even), then trailing zeros dropped down to `minFractionDigits`
// ("$0.0003" and "$1.5" with 0 to 4, "$1.50" with 2 to 2). Another currency
// is written by its code in front ("EUR 0.50"). A value that is not a number
// reads as 0.
QString moneyText(double amount, const QString &currencyCode, int minFractionDigits, int maxFractionDigits);

// Durations for players and lists: "2:05" under an hour, "1:02:03" from an hour
// on; seconds are truncated; negative or non-finite values read as "0:00".
QString durationText(double seconds);

} // namespace Corvane
