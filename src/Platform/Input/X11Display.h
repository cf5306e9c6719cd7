#pragma once

// One connection to the X server of the session ($DISPLAY), with the small
// requests this folder's classes share: atoms, window properties, the
// keyboard mapping and a round trip. Not thread-safe: each user keeps its own
// connection on its own thread. Opening throws InputError(displayUnavailable).

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

struct xcb_connection_t;

namespace Corvane {

class X11Display
{
public:
    X11Display();
    ~X11Display();
    X11Display(const X11Display &) = delete;
    X11Display &operator=(const X11Display &) = delete;

    // Whether an X server answers on $DISPLAY (false for a Wayland session
    // without X). Opens and closes a connection.
    static bool isDisplayAvailable();

    xcb_connection_t *raw() const { return m_connection; }
    uint32_t root() const { return m_root; }
    uint32_t rootVisual() const { return m_rootVisual; }
    // The screen of $DISPLAY ("…:0.1" is screen 1).
    int screenNumber() const { return m_screenNumber; }

    uint32_t atom(const char *name);
    QString atomName(uint32_t atom);
    // A property's bytes and type; nothing when absent. Reads up to `maxBytes`.
    struct Property
    {
        uint32_t type = 0;
        uint8_t format = 0;
        QByteArray data;
    };
    std::optional<Property> property(uint32_t window, uint32_t property, bool deleteAfter = false,
                                     uint32_t maxBytes = 1u << 20);
    std::optional<uint32_t> cardinalProperty(uint32_t window, const char *name, uint32_t type);
    // A hidden input-only window for selections and property time stamps.
    uint32_t createHelperWindow(uint32_t eventMask);
    // Waits until every request so far was handled.
    void sync();
    void flush();
    bool hasError() const;

    // The keyboard mapping: keysyms per keycode, level by level.
    struct KeyboardMap
    {
        uint8_t minKeycode = 0;
        uint8_t maxKeycode = 0;
        uint8_t keysymsPerKeycode = 0;
        std::vector<uint32_t> keysyms;
        uint32_t keysym(uint8_t keycode, int level) const;
        // The keycode producing `keysym` at level 0 or 1 (level 1 needs Shift).
        std::optional<std::pair<uint8_t, int>> find(uint32_t keysym) const;
        // Keycodes with no keysym at all (free to borrow for typing).
        std::vector<uint8_t> unusedKeycodes() const;
    };
    KeyboardMap keyboardMap();
    // For each of the 8 modifier bits (Shift, Lock, Control, Mod1..Mod5), its keycodes.
    std::vector<std::vector<uint8_t>> modifierMap();
    // Keycodes currently held down.
    std::vector<uint8_t> pressedKeycodes();

private:
    xcb_connection_t *m_connection = nullptr;
    uint32_t m_root = 0;
    uint32_t m_rootVisual = 0;
    int m_screenNumber = 0;
};

} // namespace Corvane
