#include "Export/PlainText.h"

namespace Corvane::PlainText {

namespace {

enum class Breaks { keep, lineFeed, space };

bool isLineBreak(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isDropped(char16_t c)
{
    if (c < 0x20)
        return c != u'\t' && c != u'\n' && c != u'\r';
    return c == 0x7F || (c >= 0x80 && c <= 0x9F && c != 0x85) || c == 0xFFFE || c == 0xFFFF;
}

QString cleaned(const QString &text, Breaks breaks)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            out += text[i];
            out += text[++i];
            continue;
        }
        if (QChar::isSurrogate(c))
            continue;
        if (breaks != Breaks::keep && isLineBreak(c)) {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            out += breaks == Breaks::space ? QLatin1Char(' ') : QLatin1Char('\n');
            continue;
        }
        if (breaks == Breaks::space && c == u'\t') {
            out += QLatin1Char(' ');
            continue;
        }
        if (isDropped(c))
            continue;
        out += QChar(c);
    }
    return out;
}

} // namespace

QString withoutControlCharacters(const QString &text)
{
    return cleaned(text, Breaks::keep);
}

QString withLineFeeds(const QString &text)
{
    return cleaned(text, Breaks::lineFeed);
}

QString singleLine(const QString &text)
{
    return cleaned(text, Breaks::space);
}

} // namespace Corvane::PlainText
