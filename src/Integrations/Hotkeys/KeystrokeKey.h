#pragma once

// The closed vocabulary of 74 keys a dictation chord can name. Raw value =
// case name. Each key carries the X keysym it produces without modifiers
// (what a key event's keycode maps to at shift level 0), a glyph for the
// screen and a spoken name for accessibility labels.

#include <QString>

#include <array>

#include <cstdint>
#include <optional>

namespace Corvane {

enum class KeystrokeKey {
    a,
    b,
    c,
    d,
    e,
    f,
    g,
    h,
    i,
    j,
    k,
    l,
    m,
    n,
    o,
    p,
    q,
    r,
    s,
    t,
    u,
    v,
    w,
    x,
    y,
    z,
    digit0,
    digit1,
    digit2,
    digit3,
    digit4,
    digit5,
    digit6,
    digit7,
    digit8,
    digit9,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
    space,
    tab,
    returnKey,
    escape,
    delete_,
    arrowLeft,
    arrowRight,
    arrowUp,
    arrowDown,
    period,
    comma,
    slash,
    semicolon,
    quote,
    backslash,
    backtick,
    leftBracket,
    rightBracket,
    minus,
    equals,
    home,
    end,
    pageUp,
    pageDown,
    forwardDelete,
    help
};

struct KeystrokeKeys
{
    // Every key in declaration order.
    static const std::array<KeystrokeKey, 74> &allCases();
    static QString rawValue(KeystrokeKey key);
    static std::optional<KeystrokeKey> fromRawValue(QStringView raw);
    // The unshifted keysym of the key.
    static uint32_t keysym(KeystrokeKey key);
    // The first key (declaration order) with this unshifted keysym.
    static std::optional<KeystrokeKey> fromKeysym(uint32_t keysym);
    static QString displayGlyph(KeystrokeKey key);
    // The key's name as Linux desktops print it in menus and shortcut
    // settings: "D", "F5", "Space", "Return", "Backspace", ".", "Page Up".
    static QString keyName(KeystrokeKey key);
    // The key in QKeySequence's portable form ("D", "Space", "PgUp", ".").
    static QString portableName(KeystrokeKey key);
    static QString spokenName(KeystrokeKey key);
    // One lower-case token of the stored chord text: a raw value (lower-cased)
    // or an alias (return, enter, esc, del, 0-9, up, down).
    static std::optional<KeystrokeKey> fromStorageName(QStringView token);
};

} // namespace Corvane
