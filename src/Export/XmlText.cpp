/*
 * Filters and escapes text for XML output: the forbidden characters are dropped first, then the
 * five markup characters are replaced one after another.
 */
#include "Export/XmlText.h"

#include "Export/CharacterRewrite.h"

namespace Corvane::XmlText {

QString withoutForbiddenCharacters(const QString &text)
{
    return rewrittenByCharacter(text, [](char16_t c, QString &out) {
        if (c == 0xFFFE || c == 0xFFFF || (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r'))
            return;
        out += QChar(c);
    });
}

QString escaped(const QString &text, QLatin1StringView apostrophe)
{
    QString out = withoutForbiddenCharacters(text);
    // The ampersand goes first: replaced later, it would turn a fresh "&lt;" into "&amp;lt;".
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    out.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    out.replace(QLatin1Char('\''), apostrophe);
    return out;
}

} // namespace Corvane::XmlText
