#include "Platform/Input/X11KeyInjector.h"

#include "Platform/Input/InputError.h"
#include "Platform/Input/X11Display.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <thread>

namespace Corvane {

namespace {

constexpr std::size_t kBorrowedRotation = 8;

void requireXTest(X11Display &connection)
{
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection.raw(), &xcb_test_id);
    if (!extension || !extension->present)
        throw InputError(InputError::Code::extensionMissing, QStringLiteral("The X server has no XTEST extension"));
}

void fakeKey(X11Display &connection, uint8_t keycode, bool press)
{
    xcb_test_fake_input(connection.raw(), press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME, XCB_NONE,
                        0, 0, 0);
}

uint8_t keycodeFor(const X11Display::KeyboardMap &map, uint32_t keysym)
{
    const auto found = map.find(keysym);
    if (!found)
        throw InputError(InputError::Code::requestFailed,
                         QStringLiteral("No key produces keysym 0x%1").arg(keysym, 0, 16));
    return found->first;
}

void setMapping(X11Display &connection, const X11Display::KeyboardMap &map, uint8_t keycode, uint32_t keysym)
{
    std::vector<xcb_keysym_t> keysyms(map.keysymsPerKeycode, 0);
    if (keysym != 0) {
        // The same symbol at every level, so a held Shift or Caps Lock does not change it.
        std::fill(keysyms.begin(), keysyms.begin() + std::min<int>(2, map.keysymsPerKeycode), keysym);
    }
    xcb_change_keyboard_mapping(connection.raw(), 1, keycode, map.keysymsPerKeycode, keysyms.data());
}

} // namespace

bool X11KeyInjector::isAvailable()
{
    try {
        X11Display connection;
        requireXTest(connection);
        return true;
    } catch (const InputError &) {
        return false;
    }
}

uint32_t X11KeyInjector::keysymForCodePoint(char32_t codePoint)
{
    if (codePoint == U'\n' || codePoint == U'\r')
        return 0xff0d;
    if (codePoint == U'\t')
        return 0xff09;
    if ((codePoint >= 0x20 && codePoint <= 0x7e) || (codePoint >= 0xa0 && codePoint <= 0xff))
        return uint32_t(codePoint);
    return 0x01000000u + uint32_t(codePoint);
}

bool X11KeyInjector::waitForModifiersReleased(std::chrono::milliseconds timeout)
{
    X11Display connection;
    requireXTest(connection);
    const auto modifiers = connection.modifierMap();
    std::vector<uint8_t> watched;
    for (int bit : {0, 2, 3, 6}) // Shift, Control, Mod1 (Alt), Mod4 (Super)
        watched.insert(watched.end(), modifiers[std::size_t(bit)].begin(), modifiers[std::size_t(bit)].end());
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        const auto pressed = connection.pressedKeycodes();
        const bool anyHeld = std::ranges::any_of(
            pressed, [&](uint8_t keycode) { return std::ranges::find(watched, keycode) != watched.end(); });
        if (!anyHeld)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void X11KeyInjector::pressChord(const std::vector<uint32_t> &modifierKeysyms, uint32_t keysym)
{
    X11Display connection;
    requireXTest(connection);
    const auto map = connection.keyboardMap();
    std::vector<uint8_t> modifiers;
    for (uint32_t modifier : modifierKeysyms)
        modifiers.push_back(keycodeFor(map, modifier));
    const uint8_t key = keycodeFor(map, keysym);
    for (uint8_t modifier : modifiers)
        fakeKey(connection, modifier, true);
    fakeKey(connection, key, true);
    fakeKey(connection, key, false);
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        fakeKey(connection, *it, false);
    connection.sync();
    if (connection.hasError())
        throw InputError(InputError::Code::requestFailed, QStringLiteral("Posting the key chord failed"));
}

void X11KeyInjector::typeText(const QString &text, std::chrono::milliseconds delayPerCharacter)
{
    X11Display connection;
    requireXTest(connection);
    const auto map = connection.keyboardMap();
    const uint8_t shift = keycodeFor(map, keysymShift);
    auto spare = map.unusedKeycodes();
    if (spare.size() > kBorrowedRotation)
        spare.resize(kBorrowedRotation);
    std::vector<uint8_t> borrowed;
    std::size_t nextSpare = 0;

    auto restore = [&] {
        if (borrowed.empty())
            return;
        // Give late readers of the mapping time before the keys go blank.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        for (uint8_t keycode : borrowed)
            setMapping(connection, map, keycode, 0);
        connection.sync();
    };
    try {
        for (char32_t codePoint : text.toUcs4()) {
            const uint32_t keysym = keysymForCodePoint(codePoint);
            if (const auto existing = map.find(keysym)) {
                const bool needsShift = existing->second == 1;
                if (needsShift)
                    fakeKey(connection, shift, true);
                fakeKey(connection, existing->first, true);
                fakeKey(connection, existing->first, false);
                if (needsShift)
                    fakeKey(connection, shift, false);
            } else {
                if (spare.empty())
                    throw InputError(InputError::Code::requestFailed,
                                     QStringLiteral("No free keycode to type a character with"));
                const uint8_t keycode = spare[nextSpare++ % spare.size()];
                if (std::ranges::find(borrowed, keycode) == borrowed.end())
                    borrowed.push_back(keycode);
                setMapping(connection, map, keycode, keysym);
                connection.sync();
                fakeKey(connection, keycode, true);
                fakeKey(connection, keycode, false);
            }
            connection.sync();
            if (connection.hasError())
                throw InputError(InputError::Code::requestFailed, QStringLiteral("Typing a character failed"));
            std::this_thread::sleep_for(delayPerCharacter);
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

} // namespace Corvane
