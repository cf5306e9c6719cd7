#include "Integrations/Hotkeys/KeystrokeKey.h"

#include <algorithm>

namespace Corvane {

namespace {

struct KeyInfo
{
    KeystrokeKey key;
    const char *raw;
    uint32_t keysym;
    const char16_t *glyph; // empty: the upper-cased raw value's first letter, see below
    const char *spoken;
};

using K = KeystrokeKey;

// Letters and digits show and speak as themselves; function keys as "F1".
const KeyInfo kKeys[] = {
    {K::a, "a", 0x61, u"A", "A"},
    {K::b, "b", 0x62, u"B", "B"},
    {K::c, "c", 0x63, u"C", "C"},
    {K::d, "d", 0x64, u"D", "D"},
    {K::e, "e", 0x65, u"E", "E"},
    {K::f, "f", 0x66, u"F", "F"},
    {K::g, "g", 0x67, u"G", "G"},
    {K::h, "h", 0x68, u"H", "H"},
    {K::i, "i", 0x69, u"I", "I"},
    {K::j, "j", 0x6a, u"J", "J"},
    {K::k, "k", 0x6b, u"K", "K"},
    {K::l, "l", 0x6c, u"L", "L"},
    {K::m, "m", 0x6d, u"M", "M"},
    {K::n, "n", 0x6e, u"N", "N"},
    {K::o, "o", 0x6f, u"O", "O"},
    {K::p, "p", 0x70, u"P", "P"},
    {K::q, "q", 0x71, u"Q", "Q"},
    {K::r, "r", 0x72, u"R", "R"},
    {K::s, "s", 0x73, u"S", "S"},
    {K::t, "t", 0x74, u"T", "T"},
    {K::u, "u", 0x75, u"U", "U"},
    {K::v, "v", 0x76, u"V", "V"},
    {K::w, "w", 0x77, u"W", "W"},
    {K::x, "x", 0x78, u"X", "X"},
    {K::y, "y", 0x79, u"Y", "Y"},
    {K::z, "z", 0x7a, u"Z", "Z"},
    {K::digit0, "digit0", 0x30, u"0", "0"},
    {K::digit1, "digit1", 0x31, u"1", "1"},
    {K::digit2, "digit2", 0x32, u"2", "2"},
    {K::digit3, "digit3", 0x33, u"3", "3"},
    {K::digit4, "digit4", 0x34, u"4", "4"},
    {K::digit5, "digit5", 0x35, u"5", "5"},
    {K::digit6, "digit6", 0x36, u"6", "6"},
    {K::digit7, "digit7", 0x37, u"7", "7"},
    {K::digit8, "digit8", 0x38, u"8", "8"},
    {K::digit9, "digit9", 0x39, u"9", "9"},
    {K::f1, "f1", 0xffbe, u"F1", "F1"},
    {K::f2, "f2", 0xffbf, u"F2", "F2"},
    {K::f3, "f3", 0xffc0, u"F3", "F3"},
    {K::f4, "f4", 0xffc1, u"F4", "F4"},
    {K::f5, "f5", 0xffc2, u"F5", "F5"},
    {K::f6, "f6", 0xffc3, u"F6", "F6"},
    {K::f7, "f7", 0xffc4, u"F7", "F7"},
    {K::f8, "f8", 0xffc5, u"F8", "F8"},
    {K::f9, "f9", 0xffc6, u"F9", "F9"},
    {K::f10, "f10", 0xffc7, u"F10", "F10"},
    {K::f11, "f11", 0xffc8, u"F11", "F11"},
    {K::f12, "f12", 0xffc9, u"F12", "F12"},
    {K::space, "space", 0x20, u"\u2423", "space"},
    {K::tab, "tab", 0xff09, u"\u21E5", "tab"},
    {K::returnKey, "returnKey", 0xff0d, u"\u21A9", "return"},
    {K::escape, "escape", 0xff1b, u"\u238B", "escape"},
    {K::delete_, "delete", 0xff08, u"\u232B", "delete"},
    {K::arrowLeft, "arrowLeft", 0xff51, u"\u2190", "left arrow"},
    {K::arrowRight, "arrowRight", 0xff53, u"\u2192", "right arrow"},
    {K::arrowUp, "arrowUp", 0xff52, u"\u2191", "up arrow"},
    {K::arrowDown, "arrowDown", 0xff54, u"\u2193", "down arrow"},
    {K::period, "period", 0x2e, u".", "period"},
    {K::comma, "comma", 0x2c, u",", "comma"},
    {K::slash, "slash", 0x2f, u"/", "slash"},
    {K::semicolon, "semicolon", 0x3b, u";", "semicolon"},
    {K::quote, "quote", 0x27, u"'", "quote"},
    {K::backslash, "backslash", 0x5c, u"\\", "backslash"},
    {K::backtick, "backtick", 0x60, u"`", "backtick"},
    {K::leftBracket, "leftBracket", 0x5b, u"[", "left bracket"},
    {K::rightBracket, "rightBracket", 0x5d, u"]", "right bracket"},
    {K::minus, "minus", 0x2d, u"-", "minus"},
    {K::equals, "equals", 0x3d, u"=", "equals"},
    {K::home, "home", 0xff50, u"\u2196", "home"},
    {K::end, "end", 0xff57, u"\u2198", "end"},
    {K::pageUp, "pageUp", 0xff55, u"\u21DE", "page up"},
    {K::pageDown, "pageDown", 0xff56, u"\u21DF", "page down"},
    {K::forwardDelete, "forwardDelete", 0xffff, u"\u2326", "forward delete"},
    {K::help, "help", 0xff6a, u"?\u20DD", "help"},
};
static_assert(std::size(kKeys) == 74);

const KeyInfo &info(KeystrokeKey key)
{
    return kKeys[static_cast<std::size_t>(key)];
}

} // namespace

const std::array<KeystrokeKey, 74> &KeystrokeKeys::allCases()
{
    static const std::array<KeystrokeKey, 74> all = [] {
        std::array<KeystrokeKey, 74> keys{};
        for (std::size_t i = 0; i < keys.size(); ++i)
            keys[i] = kKeys[i].key;
        return keys;
    }();
    return all;
}

QString KeystrokeKeys::rawValue(KeystrokeKey key)
{
    return QString::fromLatin1(info(key).raw);
}

std::optional<KeystrokeKey> KeystrokeKeys::fromRawValue(QStringView raw)
{
    for (const auto &entry : kKeys) {
        if (raw == QLatin1String(entry.raw))
            return entry.key;
    }
    return std::nullopt;
}

uint32_t KeystrokeKeys::keysym(KeystrokeKey key)
{
    return info(key).keysym;
}

std::optional<KeystrokeKey> KeystrokeKeys::fromKeysym(uint32_t keysym)
{
    for (const auto &entry : kKeys) {
        if (entry.keysym == keysym)
            return entry.key;
    }
    return std::nullopt;
}

QString KeystrokeKeys::displayGlyph(KeystrokeKey key)
{
    return QString::fromUtf16(info(key).glyph);
}

QString KeystrokeKeys::keyName(KeystrokeKey key)
{
    switch (key) {
    case K::space:
        return QStringLiteral("Space");
    case K::tab:
        return QStringLiteral("Tab");
    case K::returnKey:
        return QStringLiteral("Return");
    case K::escape:
        return QStringLiteral("Esc");
    case K::delete_: // the key left of the backspace glyph: it deletes backwards
        return QStringLiteral("Backspace");
    case K::arrowLeft:
        return QStringLiteral("Left");
    case K::arrowRight:
        return QStringLiteral("Right");
    case K::arrowUp:
        return QStringLiteral("Up");
    case K::arrowDown:
        return QStringLiteral("Down");
    case K::home:
        return QStringLiteral("Home");
    case K::end:
        return QStringLiteral("End");
    case K::pageUp:
        return QStringLiteral("Page Up");
    case K::pageDown:
        return QStringLiteral("Page Down");
    case K::forwardDelete:
        return QStringLiteral("Delete");
    case K::help:
        return QStringLiteral("Help");
    default:
        // Letters, digits, function keys and punctuation print as their glyph.
        return displayGlyph(key);
    }
}

QString KeystrokeKeys::portableName(KeystrokeKey key)
{
    switch (key) {
    case K::delete_:
        return QStringLiteral("Backspace");
    case K::pageUp:
        return QStringLiteral("PgUp");
    case K::pageDown:
        return QStringLiteral("PgDown");
    case K::forwardDelete:
        return QStringLiteral("Del");
    default:
        return keyName(key);
    }
}

QString KeystrokeKeys::spokenName(KeystrokeKey key)
{
    return QString::fromLatin1(info(key).spoken);
}

std::optional<KeystrokeKey> KeystrokeKeys::fromStorageName(QStringView token)
{
    for (const auto &entry : kKeys) {
        if (token == QString::fromLatin1(entry.raw).toLower())
            return entry.key;
    }
    if (token == u"return" || token == u"enter")
        return KeystrokeKey::returnKey;
    if (token == u"esc")
        return KeystrokeKey::escape;
    if (token == u"del")
        return KeystrokeKey::delete_;
    if (token.size() == 1 && token[0] >= u'0' && token[0] <= u'9')
        return static_cast<KeystrokeKey>(static_cast<int>(KeystrokeKey::digit0) + (token[0].unicode() - u'0'));
    if (token == u"up")
        return KeystrokeKey::arrowUp;
    if (token == u"down")
        return KeystrokeKey::arrowDown;
    return std::nullopt;
}

} // namespace Corvane
