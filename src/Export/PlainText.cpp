/*
 * Cleans text through one per-character filter, cleaned(), whose mode decides whether line breaks
 * stay, become line feeds or become spaces. The public functions only pick the mode.
 */
#include "Export/PlainText.h"

#include "Export/CharacterRewrite.h"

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
    bool afterCarriageReturn = false; // a CR LF pair is one line break
    return rewrittenByCharacter(text, [&](char16_t c, QString &out) {
        const bool lineFeedOfPair = afterCarriageReturn && c == u'\n';
        afterCarriageReturn = false;
        // Must come before the isDropped test, which also matches VT and FF and would delete them
        // instead of writing a break. Remembering a carriage return makes CR LF give one break,
        // while LF CR gives two.
        if (breaks != Breaks::keep && isLineBreak(c)) {
            afterCarriageReturn = c == u'\r';
            if (!lineFeedOfPair)
                out += breaks == Breaks::space ? QLatin1Char(' ') : QLatin1Char('\n');
            return;
        }
        if (breaks == Breaks::space && c == u'\t') {
            out += QLatin1Char(' ');
            return;
        }
        if (!isDropped(c))
            out += QChar(c);
    });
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
