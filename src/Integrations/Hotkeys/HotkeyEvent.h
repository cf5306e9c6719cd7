#pragma once

#include "Integrations/Hotkeys/KeystrokeChord.h"
#include "Platform/RawEnum.h"

#include <QDateTime>

namespace Corvane {

// What the hotkey service reports: the chord went down or up at a moment, or
// the hold was abandoned for a reason. A held chord broken by another key
// (chordBroken) ends the hold as well: its release will never be reported.
struct HotkeyEvent
{
    enum class Type { pressed, released, cancelled };
    enum class Reason { escape, appLostFocus, timeout, chordBroken };

    Type type = Type::pressed;
    KeystrokeChord chord;
    QDateTime at;
    Reason reason = Reason::escape;

    bool operator==(const HotkeyEvent &) const = default;

    static HotkeyEvent pressed(KeystrokeChord chord, QDateTime at) { return {Type::pressed, chord, at, {}}; }
    static HotkeyEvent released(KeystrokeChord chord, QDateTime at) { return {Type::released, chord, at, {}}; }
    static HotkeyEvent cancelled(Reason reason) { return {Type::cancelled, {}, {}, reason}; }
};

CORVANE_RAW_ENUM_NAMES(HotkeyEvent::Reason, escape, appLostFocus, timeout, chordBroken)

} // namespace Corvane
