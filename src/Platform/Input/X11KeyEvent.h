#pragma once

#include <cstdint>

namespace Corvane {

// One key going down or up anywhere in the X session, as a listen-only tap
// saw it. `keysym` is what the key produces without modifiers (the lower-case
// letter for a letter key); `modifiersAfter` is the X modifier state once the
// event has taken effect (a Super press already carries Mod4).
struct X11KeyEvent
{
    bool isPress = false;
    uint8_t keycode = 0;
    uint32_t keysym = 0;
    uint16_t modifiersAfter = 0;
    bool operator==(const X11KeyEvent &) const = default;

    // Keysyms of the modifier keys the chords name.
    static constexpr uint32_t shiftLeft = 0xffe1, shiftRight = 0xffe2;
    static constexpr uint32_t controlLeft = 0xffe3, controlRight = 0xffe4;
    static constexpr uint32_t altLeft = 0xffe9, altRight = 0xffea;
    static constexpr uint32_t superLeft = 0xffeb, superRight = 0xffec;
    static constexpr uint32_t escape = 0xff1b;
};

} // namespace Corvane
