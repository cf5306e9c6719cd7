#pragma once

// The texts and rules the reading components share (QML singleton
// `ReadingFormat`); pure functions.

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <utility>
#include <vector>

namespace Corvane {

class ReadingFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The playback rates offered, ascending.
    static const std::vector<double> &fixedSpeeds();
    Q_INVOKABLE static QVariantList speeds();
    // The fixed speed nearest to `rate` (a tie keeps the slower one); 1 for a
    // rate that is not finite.
    Q_INVOKABLE static double snapSpeed(double rate);
    // The rate with 0 to 2 fraction digits in the current locale, then "×".
    Q_INVOKABLE static QString speedText(double rate);
    // Minutes and seconds ("1:05"), with hours from one hour on ("1:02:05");
    // negative and non-finite times show 0:00; fractions are dropped.
    Q_INVOKABLE static QString time(double seconds);
    // A library row's tag: "#" in front unless it already starts with one.
    Q_INVOKABLE static QString tagText(const QString &tag);
    // "A", "A, B", or "A + N more" for three and more; empty for none.
    Q_INVOKABLE static QString speakerNames(const QStringList &names);
    // A speaker's stored colour as "#RRGGBB"; empty when it is no colour.
    Q_INVOKABLE static QString speakerColor(const QString &stored);

    // A moment as lists and headers show it: the locale's date with the
    // abbreviated month and no weekday ("Mar 14, 2026"), then its short
    // time, in local time; empty for an invalid one.
    static QString abbreviatedDateTime(const QDateTime &when, const QLocale &locale = QLocale());
    // The finished header's status line: "TRANSCRIBED", the date with the
    // abbreviated month and the short time, joined by " · "; only the status
    // for an invalid moment.
    static QString transcribedEyebrow(const QDateTime &when, const QLocale &locale = QLocale());

    // The largest start-timestamp offset, either way: one day.
    static constexpr double kMaxOffsetSeconds = 86400;
    // A typed offset: white space and line breaks trimmed, then the whole
    // text read as a C-locale decimal number (sign, decimals, exponent; no
    // hexadecimal). Nothing for
    // an empty text, anything left over, or a value that is not finite or
    // lies beyond a day either way.
    static std::optional<double> parseOffset(const QString &draft);
    // The same for QML: the number, or undefined.
    Q_INVOKABLE static QVariant parsedOffset(const QString &draft);
    // The draft an offset starts from: whole numbers as integer digits ("90",
    // "-15"; -0 gives "0"), others in the shortest text that reads back as
    // the same number ("12.5").
    Q_INVOKABLE static QString draftText(double offset);

    // The ranges [start, end) of `body` that match the trimmed `term`, left
    // to right and never overlapping, compared without regard to case and
    // diacritics. Every step advances by at least one character, and a
    // range always ends on a grapheme boundary. Nothing for a blank term.
    static std::vector<std::pair<qsizetype, qsizetype>> matchRanges(const QString &body, const QString &term);
    // `body` as rich text for a read-only text item: every character escaped
    // (its own markup shows as written, line breaks kept), each match on
    // yellow in black.
    Q_INVOKABLE static QString highlightedBody(const QString &body, const QString &term);
};

} // namespace Corvane
