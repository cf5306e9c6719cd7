#pragma once

// Decides, key event by key event, when the watched chord goes down and up.
//
// A chord with a key: the key going down with exactly the chord's modifiers
// (caps lock and num lock aside) is a press; key repeats while held report
// nothing; the key going up, or a modifier of the chord let go (or another
// added), is the release. Another key going down while the chord is held
// breaks it: that is reported as cancelled(chordBroken), because no release
// of the chord would ever follow and a take must not keep recording.
//
// A chord of modifiers alone (the right-Super or right-Alt presets): the
// named modifier key going down with no other modifier held is the press
// (only the right-hand key when the side is right, only the left-hand one for
// left); that key going up is the release; any other key going down while it
// is held breaks the chord. A chord that needs Fn is never matched (X11 does
// not see Fn).

#include "Integrations/Hotkeys/HotkeyEvent.h"
#include "Platform/Input/X11KeyEvent.h"

#include <optional>

namespace Corvane {

class HotkeyChordMatcher
{
public:
    explicit HotkeyChordMatcher(KeystrokeChord chord);

    std::optional<HotkeyEvent> handle(const X11KeyEvent &event, const QDateTime &now);
    bool isHeld() const { return m_held; }

    // The modifier keys' own keysyms that a chord of modifiers alone answers to.
    static bool isModifierKeysym(uint32_t keysym);

private:
    std::optional<HotkeyEvent> handleKeyed(const X11KeyEvent &event, const QDateTime &now);
    std::optional<HotkeyEvent> handleModifierOnly(const X11KeyEvent &event, const QDateTime &now);
    bool isChordModifierKey(uint32_t keysym) const;

    KeystrokeChord m_chord;
    bool m_held = false;
    uint8_t m_heldKeycode = 0;
};

} // namespace Corvane
