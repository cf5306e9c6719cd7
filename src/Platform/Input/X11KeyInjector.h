#pragma once

// Posts keystrokes into the X11 session through the XTEST extension, as if
// typed on the keyboard: they go to the window that has the input focus.
//
// - pressChord: presses the modifier keysyms, taps the key, releases them.
// - typeText: one key press and release per Unicode code point. A character
//   the keyboard has (at level 0 or with Shift) uses its key; any other is
//   typed by borrowing an unused keycode and mapping it to the character's
//   keysym for the moment (XTEST carries no text). Borrowed keycodes are
//   used in rotation, so a client that reads the mapping a little late still
//   sees the right character, and are unmapped again at the end.
// - waitForModifiersReleased: waits (bounded) until the user has let go of
//   Shift, Control, Alt and Super, so that a chord still held from the
//   dictation hotkey does not combine with what is posted.
//
// Blocking; call from a worker thread. Each call opens its own connection.
// Throws InputError.

#include <QString>

#include <chrono>
#include <cstdint>
#include <vector>

namespace Corvane {

class X11KeyInjector
{
public:
    static constexpr uint32_t keysymControl = 0xffe3;
    static constexpr uint32_t keysymShift = 0xffe1;
    static constexpr uint32_t keysymV = 0x76;

    // Whether the display offers XTEST.
    static bool isAvailable();

    static bool waitForModifiersReleased(std::chrono::milliseconds timeout);
    static void pressChord(const std::vector<uint32_t> &modifierKeysyms, uint32_t keysym);
    static void typeText(const QString &text, std::chrono::milliseconds delayPerCharacter);
    // The keysym X uses for a code point: Latin-1 as itself, line feed as
    // Return, tab as Tab, anything else 0x01000000 + code point.
    static uint32_t keysymForCodePoint(char32_t codePoint);
};

} // namespace Corvane
