/*
 * Turns text into YAML scalars. scalar returns a value bare when isPlainSafe accepts it and
 * otherwise puts double quotes around what escapedInsideQuotes makes of it; the two escaping
 * functions leave the surrounding quotes to their caller. needsEscape serves the plain check and
 * both escapers, so a change to it shifts all three.
 */
#include "Export/YamlScalar.h"

#include "Export/CharacterRewrite.h"

#include <QRegularExpression>

namespace Corvane::YamlScalar {

namespace {

bool needsEscape(char16_t c)
{
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0xFEFF || c == 0xFFFE
        || c == 0xFFFF || c == u'"' || c == u'\\';
}

// Plain words a YAML reader turns into null, a boolean or a number: a title
// "null", a language code "no" (read as false by YAML 1.1 readers) or a model
// named "1.5" must stay text.
bool readsAsNonText(const QString &value)
{
    // Anchored at both ends, so only a whole value counts: "no" and "1.5" match, "note" and "1.5
    // beta" do not.
    static const QRegularExpression special(QStringLiteral(
        "^(?:~|null|Null|NULL|true|True|TRUE|false|False|FALSE|yes|Yes|YES|no|No|NO|on|On|ON|off|Off|OFF|y|Y|n|N"
        "|[-+]?\\.(?:inf|Inf|INF)|\\.(?:nan|NaN|NAN)"
        "|[-+]?(?:0b[01_]+|0o?[0-7_]+|0x[0-9a-fA-F_]+)"
        "|[-+]?(?:[0-9][0-9_]*(?:\\.[0-9_]*)?|\\.[0-9][0-9_]*)(?:[eE][-+]?[0-9]+)?)$"));
    return special.match(value).hasMatch();
}

bool isPlainSafe(const QString &value)
{
    // An empty value counts as plain, so scalar adds no quotes. Returning here also keeps front()
    // and back() below from running on an empty string.
    if (value.isEmpty())
        return true;
    if (readsAsNonText(value))
        return false;
    // Stricter than YAML itself: "-draft" would be a legal plain scalar, yet it gets quoted.
    static const QString badFirst = QStringLiteral("-?:,[]{}#&*!|>'\"%@`~ \t");
    if (badFirst.contains(value.front()) || value.back().isSpace() || value.back() == QLatin1Char(':'))
        return false;
    // ": " would start a mapping and " #" a comment in the middle of a value. Without the space
    // both are harmless, so "a:b" and "C#" stay plain.
    if (value.contains(QLatin1String(": ")) || value.contains(QLatin1String(" #")))
        return false;
    for (const QChar c : value) {
        if (needsEscape(c.unicode()) || c.isSurrogate() || c == QLatin1Char('\''))
            return false;
    }
    return true;
}

} // namespace

QString escapedInsideQuotes(const QString &value)
{
    return rewrittenByCharacter(
        value,
        [](char16_t c, QString &out) {
            // U+2028 and the other characters above 0xFF need cases of their own: the default
            // would write "\x2028", which reads back as a space followed by "28".
            switch (c) {
            case u'"':
                out += QLatin1String("\\\"");
                break;
            case u'\\':
                out += QLatin1String("\\\\");
                break;
            case u'\n':
                out += QLatin1String("\\n");
                break;
            case u'\t':
                out += QLatin1String("\\t");
                break;
            case u'\r':
                out += QLatin1String("\\r");
                break;
            case 0x2028:
                out += QLatin1String("\\L");
                break;
            case 0x2029:
                out += QLatin1String("\\P");
                break;
            case 0xFEFF:
                out += QLatin1String("\\uFEFF");
                break;
            case 0xFFFE:
                out += QLatin1String("\\uFFFE");
                break; // not printable in YAML
            case 0xFFFF:
                out += QLatin1String("\\uFFFF");
                break;
            default:
                // "\x" takes exactly two hex digits. Only controls up to 0x9F reach this branch,
                // so two are enough, and padding turns 0x7 into "\x07".
                if (needsEscape(c))
                    out += QLatin1String("\\x")
                        + QString::number(int(c), 16).toUpper().rightJustified(2, QLatin1Char('0'));
                else
                    out += QChar(c);
            }
        },
        8);
}

QString escapedInsideSingleQuotes(const QString &value)
{
    // Single quotes have no escapes: line breaks and tabs become spaces and
    // other characters YAML cannot print are dropped.
    return rewrittenByCharacter(
        value,
        [](char16_t c, QString &out) {
            // The order matters. Breaks and tabs become spaces before needsEscape could drop them,
            // and a double quote or backslash, which needsEscape also lists, is kept because it is
            // literal here. "it's" becomes "it''s".
            if (c == u'\'')
                out += QLatin1String("''");
            else if (c == u'\t' || c == u'\n' || c == u'\r' || c == 0x85 || c == 0x2028 || c == 0x2029)
                out += QLatin1Char(' ');
            else if (c == u'"' || c == u'\\' || !needsEscape(c))
                out += QChar(c);
        },
        8);
}

QString scalar(const QString &value)
{
    if (isPlainSafe(value))
        return value;
    return QLatin1Char('"') + escapedInsideQuotes(value) + QLatin1Char('"');
}

} // namespace Corvane::YamlScalar
