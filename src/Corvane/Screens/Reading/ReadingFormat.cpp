/*
 * Turns stored or typed values into display text and finds search matches in a body of text,
 * without keeping state between calls beyond two function-local constants. Searching has two
 * stages: both body and term are folded to a plain form, the search runs on that form, and each
 * hit is mapped back to indexes in the original body. The highlighter cuts the unescaped body at
 * those indexes and escapes each piece on its own. Dates and speeds follow a locale, while typed
 * offsets are read in the C locale, so a draft reads the same for every user.
 */
#include "Corvane/Screens/Reading/ReadingFormat.h"

#include "Corvane/DesignSystem/ColorHex.h"

#include <QLocale>
#include <QTextBoundaryFinder>

#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace Corvane {

namespace {

// `text` folded for matching (compatibility decomposition, combining marks
// dropped, case folded), with the index in `text` each folded unit came from.
struct Folded
{
    QString text;
    // One entry per UTF-16 unit of the folded text, never decreasing. A ligature that unfolds to
    // "fi" gives two entries with the same index; a dropped mark gives none, so the next entry
    // skips over it.
    std::vector<qsizetype> origin;
};

Folded fold(const QString &text)
{
    Folded out;
    out.text.reserve(text.size());
    out.origin.reserve(size_t(text.size()));
    qsizetype i = 0;
    while (i < text.size()) {
        // A surrogate pair must be folded as one piece, since its halves mean nothing apart.
        const qsizetype width = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString piece = text.mid(i, width).normalized(QString::NormalizationForm_KD).toCaseFolded();
        for (QChar c : piece) {
            if (c.category() == QChar::Mark_NonSpacing)
                continue;
            out.text += c;
            out.origin.push_back(i);
        }
        i += width;
    }
    return out;
}

// Returns the position itself when it is already a boundary, otherwise the next one, so an end
// only ever moves forward.
qsizetype graphemeEnd(const QString &text, qsizetype position)
{
    if (position >= text.size())
        return text.size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(position);
    if (finder.isAtBoundary())
        return position;
    const qsizetype next = finder.toNextBoundary();
    return next < 0 ? text.size() : next;
}

} // namespace

const std::vector<double> &ReadingFormat::fixedSpeeds()
{
    // The list must not be empty, because snapSpeed seeds its search with the first entry.
    static const std::vector<double> speeds{0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 2.5, 3.0};
    return speeds;
}

QVariantList ReadingFormat::speeds()
{
    QVariantList out;
    for (double speed : fixedSpeeds())
        out << speed;
    return out;
}

double ReadingFormat::snapSpeed(double rate)
{
    if (!std::isfinite(rate))
        return 1.0;
    double best = fixedSpeeds().front();
    for (double speed : fixedSpeeds()) {
        // The strict comparison settles ties: 1.75 is 0.25 from both 1.5 and 2.0, and stays at
        // 1.5.
        if (std::abs(speed - rate) < std::abs(best - rate))
            best = speed;
    }
    return best;
}

QString ReadingFormat::speedText(double rate)
{
    QString number = QLocale().toString(rate, 'f', 2);
    const QChar point = QLocale().decimalPoint().front();
    // Zeros are cut only behind a decimal point: "1.50" becomes "1.5", and "2.00" becomes "2." and
    // then "2".
    if (number.contains(point)) {
        while (number.endsWith(u'0'))
            number.chop(1);
        if (number.endsWith(point))
            number.chop(1);
    }
    return number + QChar(0x00D7);
}

QString ReadingFormat::time(double seconds)
{
    const qint64 whole = std::isfinite(seconds) && seconds > 0 ? qint64(std::floor(seconds)) : 0;
    const qint64 h = whole / 3600;
    const qint64 m = (whole % 3600) / 60;
    const qint64 s = whole % 60;
    if (h > 0)
        return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QChar(u'0')).arg(s, 2, 10, QChar(u'0'));
    return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QChar(u'0'));
}

QString ReadingFormat::tagText(const QString &tag)
{
    return tag.startsWith(u'#') ? tag : u'#' + tag;
}

QString ReadingFormat::speakerNames(const QStringList &names)
{
    switch (names.size()) {
    case 0:
        return {};
    case 1:
        return names.front();
    case 2:
        return names.at(0) + QStringLiteral(", ") + names.at(1);
    default:
        return names.front() + QStringLiteral(" + ") + QString::number(names.size() - 1) + QStringLiteral(" more");
    }
}

QString ReadingFormat::speakerColor(const QString &stored)
{
    const auto color = ColorHex::parse(stored);
    return color ? ColorHex::format(*color) : QString();
}

std::optional<double> ReadingFormat::parseOffset(const QString &draft)
{
    const QByteArray text = draft.trimmed().toUtf8();
    // Decimal seconds only: the C conversion would also read hexadecimal.
    if (text.isEmpty() || text.contains('x') || text.contains('X'))
        return std::nullopt;
    // Created once and kept for the life of the process. It fixes "." as the decimal point, so
    // "12,5" stops at the comma and is refused below.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    char *end = nullptr;
    const double value = strtod_l(text.constData(), &end, cLocale);
    if (end != text.constData() + text.size())
        return std::nullopt;
    // Infinity, not-a-number and offsets past a day would break every time
    // text and the ordering of the blocks.
    if (!std::isfinite(value) || std::abs(value) > kMaxOffsetSeconds)
        return std::nullopt;
    return value;
}

QVariant ReadingFormat::parsedOffset(const QString &draft)
{
    const auto value = parseOffset(draft);
    return value ? QVariant(*value) : QVariant();
}

QString ReadingFormat::draftText(double offset)
{
    if (!std::isfinite(offset))
        return QStringLiteral("0");
    const double rounded = std::round(offset);
    // Below this bound a double holds each whole number exactly and fits qint64. The integer path
    // also turns -0 into "0".
    if (rounded == offset && std::abs(rounded) < 9.0e15)
        return QString::number(qint64(rounded));
    return QString::number(offset, 'g', QLocale::FloatingPointShortest);
}

std::vector<std::pair<qsizetype, qsizetype>> ReadingFormat::matchRanges(const QString &body, const QString &term)
{
    const QString trimmed = term.trimmed();
    if (trimmed.isEmpty() || body.isEmpty())
        return {};
    const QString needle = fold(trimmed).text;
    // A term made only of combining marks folds to nothing, and an empty needle would match at
    // every position.
    if (needle.isEmpty())
        return {};
    const Folded haystack = fold(body);
    std::vector<std::pair<qsizetype, qsizetype>> ranges;
    qsizetype from = 0;
    qsizetype lastEnd = 0;
    while (from < haystack.text.size()) {
        const qsizetype found = haystack.text.indexOf(needle, from);
        if (found < 0)
            break;
        const qsizetype foldedEnd = found + needle.size();
        const qsizetype start = haystack.origin[size_t(found)];
        // The original end: the first original index past the last folded unit.
        qsizetype end = foldedEnd < haystack.text.size() ? haystack.origin[size_t(foldedEnd)] : body.size();
        // A match can end inside one unfolded character: "f" against an "fi" ligature at 0 finds
        // its next unit also at origin 0, which would give an empty range. The end becomes 1
        // instead.
        if (end <= start)
            end = start + 1;
        end = graphemeEnd(body, end);
        // Two folded hits can come from the same original character, as with "f" in an "ff"
        // ligature; the second starts before lastEnd and is dropped.
        if (start >= lastEnd) {
            ranges.emplace_back(start, end);
            lastEnd = end;
        }
        // Never stand still, whatever the folding made of the match.
        from = std::max(foldedEnd, found + 1);
    }
    return ranges;
}

QString ReadingFormat::highlightedBody(const QString &body, const QString &term)
{
    auto escape = [](QStringView text) {
        // Escaping comes first; the other way round, the inserted breaks would show as text.
        return text.toString().toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
    };
    QString out = QStringLiteral("<span style=\"white-space:pre-wrap\">");
    qsizetype at = 0;
    // Relies on the ranges being ordered and disjoint, since each gap is copied from the previous
    // end.
    for (const auto &[start, end] : matchRanges(body, term)) {
        out += escape(QStringView(body).mid(at, start - at));
        out += QStringLiteral("<span style=\"background-color:#FFFF00;color:#000000\">");
        out += escape(QStringView(body).mid(start, end - start));
        out += QStringLiteral("</span>");
        at = end;
    }
    out += escape(QStringView(body).mid(at));
    out += QStringLiteral("</span>");
    return out;
}

namespace {

// The locale's long date with the abbreviated month and no weekday.
QString abbreviatedDate(const QDate &date, const QLocale &locale)
{
    QString format = locale.dateFormat(QLocale::LongFormat);
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    // Longest pattern first: removing the bare "dddd" earlier would leave ", " behind. "dddd, MMM
    // d, yyyy" becomes "MMM d, yyyy".
    for (const QString &weekday : {QStringLiteral("dddd, "), QStringLiteral("dddd "), QStringLiteral("dddd")})
        format.remove(weekday);
    return locale.toString(date, format.trimmed());
}

} // namespace

QString ReadingFormat::abbreviatedDateTime(const QDateTime &when, const QLocale &locale)
{
    if (!when.isValid())
        return QString();
    // Converted before the date and time are split, because the local day can differ from the
    // stored one.
    const QDateTime local = when.toLocalTime();
    return abbreviatedDate(local.date(), locale) + u' ' + locale.toString(local.time(), QLocale::ShortFormat);
}

// The locale shapes only the date and time; the status word comes from the installed translation.
QString ReadingFormat::transcribedEyebrow(const QDateTime &when, const QLocale &locale)
{
    //% "TRANSCRIBED"
    QString eyebrow = qtTrId("studio.finished.eyebrow.transcribed");
    if (!when.isValid())
        return eyebrow;
    const QDateTime local = when.toLocalTime();
    const QString separator = QStringLiteral(" \u00B7 ");
    return eyebrow + separator + abbreviatedDate(local.date(), locale) + separator
         + locale.toString(local.time(), QLocale::ShortFormat);
}

} // namespace Corvane

#include "moc_ReadingFormat.cpp"
