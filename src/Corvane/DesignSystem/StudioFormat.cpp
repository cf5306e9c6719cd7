/*
 * Turns raw values such as names, seconds, fractions and hex texts into what a view shows. The
 * functions keep no state, so they can be called in any order; percent and count also read the
 * default locale. Both progress texts take their number from unitFraction, middleElided measures
 * its candidates with the two file-local helpers, and the last three functions hand their work to
 * ColorHex and InlineMarkdown.
 */
#include "Corvane/DesignSystem/StudioFormat.h"

#include "Corvane/DesignSystem/ColorHex.h"
#include "Corvane/DesignSystem/InlineMarkdown.h"

#include <QLocale>
#include <QTextLayout>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Corvane {

QString StudioFormat::initials(const QString &name)
{
    // Trimming also takes tabs and line breaks off the ends, which the split at U+0020 would leave
    // on a word and so make an initial. Inside the name they do not separate words. Skipping empty
    // parts guarantees that at(0) below has a character.
    const QStringList words = name.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString result;
    for (qsizetype i = 0; i < std::min<qsizetype>(2, words.size()); ++i) {
        const QString &word = words[i];
        // One character, even when it is a surrogate pair.
        const qsizetype length = word.at(0).isHighSurrogate() && word.size() > 1 ? 2 : 1;
        result += word.left(length).toUpper();
    }
    return result;
}

QString StudioFormat::elapsed(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    // Halves go to the even second (nearbyint in the default rounding mode).
    const auto whole = static_cast<long long>(std::nearbyint(seconds));
    // Minutes are not wrapped at 60, so 3725 seconds gives 62:05. Rounding comes before the
    // division, so 59.7 carries over to 01:00 and never shows 60 seconds.
    return QStringLiteral("%1:%2").arg(whole / 60, 2, 10, QLatin1Char('0')).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

double StudioFormat::unitFraction(double progress)
{
    // Not a number is progress nobody knows yet: the item shows it as
    // indeterminate; anything drawn from it anyway is nothing done.
    if (std::isnan(progress))
        return 0.0;
    // std::clamp would hand a NaN straight through, and the callers cast the result to an integer,
    // which is undefined for NaN; hence the test above comes first.
    return std::clamp(progress, 0.0, 1.0);
}

QString StudioFormat::percent(double progress)
{
    const QLocale locale;
    // Rounds to the nearest percent, so 0.996 shows as 100 here while jobAccessibleValue, which
    // truncates, says 99.
    return locale.toString(static_cast<long long>(std::round(unitFraction(progress) * 100))) + locale.percent();
}

QString StudioFormat::jobAccessibleValue(double progress, const QString &status, bool isIndeterminate)
{
    if (isIndeterminate || std::isnan(progress))
        return status;
    const auto whole = static_cast<long long>(std::trunc(unitFraction(progress) * 100));
    return QString::number(whole) + QStringLiteral("% \u2014 ") + status;
}

QString StudioFormat::count(qint64 value)
{
    return QLocale().toString(value);
}

int StudioFormat::currentStep(const QVariantList &states)
{
    int position = 1;
    for (qsizetype i = 0; i < states.size(); ++i) {
        // The last match wins and gaps do not matter: states 1, 0, 2, 0 give position 3. A value
        // that does not convert to a number reads as 0, hence as pending.
        if (states[i].toInt() != 0)
            position = int(i) + 1;
    }
    return position;
}

double StudioFormat::avatarDiameter(double raw)
{
    for (double diameter : {14.0, 16.0, 18.0, 20.0, 22.0}) {
        // Exact comparison works because these whole numbers have exact double forms. NaN equals
        // none of them and ends as 0.
        if (raw == diameter)
            return diameter;
    }
    return 0;
}

namespace {

int wrappedLineCount(const QString &text, const QFont &font, double width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    int lines = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before the next createLine, since it decides how much text this
        // line takes and where the next one starts.
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

// A cut that does not split a surrogate pair: moved to the pair's start.
qsizetype clusterStart(const QString &text, qsizetype at)
{
    if (at > 0 && at < text.size() && text.at(at).isLowSurrogate() && text.at(at - 1).isHighSurrogate())
        return at - 1;
    return at;
}

} // namespace

QString StudioFormat::middleElided(const QString &text, const QFont &font, double width, int maxLines)
{
    if (width <= 0 || maxLines <= 0 || wrappedLineCount(text, font, width) <= maxLines)
        return text;
    const QChar ellipsis(0x2026);
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    // A dot at the very start does not count, so ".profile" has no extension to protect.
    const qsizetype extension = dot > 0 ? text.size() - dot : 0;
    // The text keeping `kept` of its characters.
    const auto shortened = [&](qsizetype kept) {
        // The end gets half of the kept characters, rounded up, or the whole extension if that is
        // longer, but never more than `kept`. For "meeting.json" the extension is 5 long: keeping
        // 6 gives "m….json", while keeping 3 leaves only "…son".
        qsizetype tail = std::min(kept, std::max((kept + 1) / 2, extension));
        qsizetype head = clusterStart(text, kept - tail);
        // Moving this cut to the start of a pair lengthens the tail by one, so no lone low
        // surrogate follows the ellipsis.
        tail = text.size() - clusterStart(text, text.size() - tail);
        return text.left(head) + ellipsis + text.right(tail);
    };
    // The most characters that still fit: fewer never take more lines.
    qsizetype low = 0;
    // The full length is not a candidate, because the text is already known not to fit whole.
    qsizetype high = text.size() - 1;
    while (low < high) {
        // Rounded up so that `low = middle` always advances; with low 3 and high 4, rounding down
        // would pick 3 again and never end.
        const qsizetype middle = (low + high + 1) / 2;
        if (wrappedLineCount(shortened(middle), font, width) <= maxLines)
            low = middle;
        else
            high = middle - 1;
    }
    // Zero kept characters is the floor and is not measured: if nothing longer fits, the result is
    // the ellipsis alone.
    return shortened(low);
}

QString StudioFormat::highlighted(const QString &text, const QStringList &tokens, const QColor &color)
{
    // One flag per UTF-16 unit of the raw text. Searching before escaping keeps a token such as
    // "amp" from matching inside an entity, and flags let overlapping hits merge: "ab" and "bc" in
    // "abcd" give one bold run, "abc".
    std::vector<bool> marked(size_t(text.size()), false);
    for (const QString &token : tokens) {
        // An empty token matches at every position and would advance the search by zero, so the
        // loop below would not end.
        if (token.isEmpty())
            continue;
        for (qsizetype at = text.indexOf(token, 0, Qt::CaseInsensitive); at >= 0;
             at = text.indexOf(token, at + token.size(), Qt::CaseInsensitive)) {
            std::fill(marked.begin() + at, marked.begin() + at + token.size(), true);
        }
    }
    const QString open = QStringLiteral("<font color=\"%1\"><b>").arg(color.name(QColor::HexRgb));
    const QString close = QStringLiteral("</b></font>");
    QString out;
    out.reserve(text.size() + 16);
    bool inside = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Tags are written only where the flag changes, before the character itself, which keeps
        // them outside the escaped text and never nested.
        if (marked[size_t(i)] != inside) {
            out += inside ? close : open;
            inside = !inside;
        }
        const QChar c = text[i];
        if (c == u'<')
            out += QLatin1String("&lt;");
        else if (c == u'>')
            out += QLatin1String("&gt;");
        else if (c == u'&')
            out += QLatin1String("&amp;");
        else if (c == u'"')
            out += QLatin1String("&quot;");
        else if (c == u'\n')
            out += QLatin1String("<br>");
        else
            out += c;
    }
    // A run that reaches the end of the text has no following character to close it.
    if (inside)
        out += close;
    return out;
}

QString StudioFormat::speakerInitials(const QString &name)
{
    const QStringList words = name.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QString initials;
    for (qsizetype i = 0; i < std::min<qsizetype>(2, words.size()); ++i) {
        // The first user-perceived character: an accent or an emoji stays whole.
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, words[i]);
        const qsizetype end = graphemes.toNextBoundary();
        // toNextBoundary returns -1 when it finds no boundary; the whole word is then used.
        initials += words[i].left(end > 0 ? end : words[i].size());
    }
    return initials.isEmpty() ? QStringLiteral("\u2022") : initials.toUpper();
}

QColor StudioFormat::hexColor(const QString &text, const QColor &fallback)
{
    return ColorHex::parse(text).value_or(fallback);
}

QString StudioFormat::inlineMarkdown(const QString &text)
{
    return InlineMarkdown::toStyledText(text);
}

bool StudioFormat::isWebLink(const QString &address)
{
    return InlineMarkdown::isWebLink(address);
}

} // namespace Corvane

#include "moc_StudioFormat.cpp"
