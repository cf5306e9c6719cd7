#pragma once

// The dictation hotkey presets. A preset with a chord takes effect by
// writing that chord's text to DictationSettings::hotkey; custom leaves the
// recorded chord there. Raw value = case name.
//
// X11 never sees the Fn key, so the fn preset is kept for stored values but
// not offered (availablePresets()); the right-Super and right-Alt presets are
// heard as modifier-only chords.

#include "Integrations/Hotkeys/KeystrokeChord.h"
#include "Platform/RawEnum.h"

#include <optional>
#include <vector>

namespace Corvane {

class UserDefaults;

enum class DictationKeyPreset { fn, commandRight, optionRight, custom };
CORVANE_RAW_ENUM_NAMES(DictationKeyPreset, fn, commandRight, optionRight, custom)

struct DictationKeyPresets
{
    // The preset's chord; none for custom.
    static std::optional<KeystrokeChord> chord(DictationKeyPreset preset);
    // The presets this session can hear, in declaration order.
    static std::vector<DictationKeyPreset> availablePresets();
    // custom when a hotkey was stored before presets existed (any text that is
    // not blank after trimming spaces and tabs); otherwise none.
    static std::optional<DictationKeyPreset> fromLegacyHotkey(const std::optional<QString> &storedHotkey);
    // Stores the preset and, when it has a chord, that chord's text.
    static void choose(UserDefaults &defaults, DictationKeyPreset preset);
    // The stored preset, else the legacy rule over the stored hotkey, else none.
    static std::optional<DictationKeyPreset> current(const UserDefaults &defaults);
    // The chord hotkey dictation listens for: the stored hotkey when it parses
    // and can be global, else the default chord.
    static KeystrokeChord chordInForce(const UserDefaults &defaults);
    // The preset whose chord is in force: the stored (or legacy) preset when
    // its chord is the one listened for, else the offered preset with that
    // chord, else custom. With nothing stored that is custom over the default
    // chord, so a settings view shows the key that really starts dictation.
    static DictationKeyPreset presetInForce(const UserDefaults &defaults);
};

} // namespace Corvane
