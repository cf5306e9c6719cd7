#pragma once

// The modifier keys of a chord as a bit set. The bits are the stored archive
// values: command 1, option 2, control 4, shift 8, function 16. On X11,
// command is the Super key (Mod4) and option is Alt (Mod1); no X event ever
// carries function, so a chord that needs Fn cannot be heard here.

#include <cstdint>

namespace Corvane {

struct KeystrokeModifierSet
{
    static constexpr int command = 1;
    static constexpr int option = 2;
    static constexpr int control = 4;
    static constexpr int shift = 8;
    static constexpr int function = 16;

    int rawValue = 0;

    bool contains(int bits) const { return (rawValue & bits) == bits; }
    bool isEmpty() const { return rawValue == 0; }
    bool operator==(const KeystrokeModifierSet &) const = default;

    // The set an X key event's modifier state carries: Shift, Control, Mod1
    // (Alt) and Mod4 (Super). Lock (caps lock), Mod2 (num lock) and the other
    // bits are ignored.
    static KeystrokeModifierSet fromX11State(uint16_t state)
    {
        KeystrokeModifierSet set;
        if (state & 0x0001)
            set.rawValue |= shift;
        if (state & 0x0004)
            set.rawValue |= control;
        if (state & 0x0008)
            set.rawValue |= option;
        if (state & 0x0040)
            set.rawValue |= command;
        return set;
    }
};

} // namespace Corvane
