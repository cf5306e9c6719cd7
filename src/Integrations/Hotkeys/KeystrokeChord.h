#pragma once

// The dictation hotkey as a value: an optional main key, the modifiers and
// the side of the modifiers. Parsed from and written to the stored text
// (comma-separated, "control,option,command,d"), shown as glyphs (⌃⌥⌘D) or
// in the Linux notation of menus and settings (Ctrl+Alt+Super+D),
// spoken for accessibility ("control option command D"), formed from an X
// key event, and coded as {"key", "modifiers", "modifierSide"}.
//
// Text form rules: pieces split at commas, trimmed of spaces and tabs only,
// lower-cased, empty pieces dropped; modifiers command|cmd, option|opt|alt,
// control|ctrl, shift, fn|function; sides left|right (the last wins); any
// other piece names the key (a second key or an unknown name gives nothing);
// at least one modifier. Writing puts control, option, shift, command, fn,
// the side, then the key, so parsing a written chord gives it back.

#include "Integrations/Hotkeys/KeystrokeKey.h"
#include "Integrations/Hotkeys/KeystrokeModifierSet.h"
#include "Integrations/Hotkeys/ModifierSide.h"

#include <nlohmann/json_fwd.hpp>

#include <QString>

#include <optional>

namespace Corvane {

struct KeystrokeChord
{
    std::optional<KeystrokeKey> key;
    KeystrokeModifierSet modifiers;
    ModifierSide modifierSide = ModifierSide::either;

    bool operator==(const KeystrokeChord &) const = default;

    // Control-Option-Command-D (on X11: Ctrl+Alt+Super+D), either side.
    static KeystrokeChord defaultHotkey();

    static std::optional<KeystrokeChord> fromStorageString(QStringView text);
    // Whether the chord may be heard everywhere: it holds Ctrl, Alt or Super.
    // Shift alone (Shift+A) or no modifier would take keys away from typing.
    bool canBeGlobalHotkey() const;
    QString storageString() const;
    QString displayString() const;
    // The chord as Linux desktops print it: "Ctrl+Alt+Super+D",
    // "Shift+Super+R"; a chord of modifiers alone with a side names it
    // ("Right Super"). Fn, which X11 never sees, prints as "Fn".
    QString keyLabel() const;
    // The chord in QKeySequence's portable form ("Ctrl+Alt+Meta+."), for
    // menus that draw key hints themselves; empty for a chord without a key
    // or with Fn, which no key sequence can hold.
    QString portableText() const;
    QString spokenDescription() const;

    // The chord a key event forms: the key with this unshifted keysym and the
    // modifiers of the X state; side either. Nothing when the keysym is none
    // of the 74 keys (a modifier key itself, say). The set may be empty.
    static std::optional<KeystrokeChord> fromKeyEvent(uint32_t keysym, uint16_t x11State);
};

// {"key": raw (only with a key), "modifiers": int, "modifierSide": raw}.
// Decoding: "modifiers" required, "key" and "modifierSide" optional (absent
// side = either); an unknown key or side name is a DecodingError.
void to_json(nlohmann::ordered_json &json, const KeystrokeChord &chord);
void from_json(const nlohmann::ordered_json &json, KeystrokeChord &chord);

} // namespace Corvane
