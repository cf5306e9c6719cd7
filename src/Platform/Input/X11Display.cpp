#include "Platform/Input/X11Display.h"

#include "Platform/Input/InputError.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace Corvane {

namespace {
struct FreeDeleter
{
    void operator()(void *pointer) const { std::free(pointer); }
};
template<typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;
} // namespace

X11Display::X11Display()
{
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    if (!m_connection || xcb_connection_has_error(m_connection)) {
        if (m_connection)
            xcb_disconnect(m_connection);
        m_connection = nullptr;
        throw InputError(InputError::Code::displayUnavailable,
                         QStringLiteral("No X11 display is reachable (a Wayland session without X11?)"));
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    m_root = screens.data->root;
    m_rootVisual = screens.data->root_visual;
    m_screenNumber = screenNumber;
}

X11Display::~X11Display()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

bool X11Display::isDisplayAvailable()
{
    try {
        X11Display connection;
        return true;
    } catch (const InputError &) {
        return false;
    }
}

uint32_t X11Display::atom(const char *name)
{
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : uint32_t(XCB_ATOM_NONE);
}

QString X11Display::atomName(uint32_t atom)
{
    Reply<xcb_get_atom_name_reply_t> reply(
        xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, atom), nullptr));
    if (!reply)
        return {};
    return QString::fromLatin1(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
}

std::optional<X11Display::Property> X11Display::property(uint32_t window, uint32_t property, bool deleteAfter,
                                                         uint32_t maxBytes)
{
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(m_connection,
                               xcb_get_property(m_connection, deleteAfter ? 1 : 0, window, property,
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, (maxBytes + 3) / 4),
                               nullptr));
    if (!reply || reply->type == XCB_ATOM_NONE)
        return std::nullopt;
    Property result;
    result.type = reply->type;
    result.format = reply->format;
    // The value's length in bytes (xcb counts the items' size in already).
    result.data = QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
    return result;
}

std::optional<uint32_t> X11Display::cardinalProperty(uint32_t window, const char *name, uint32_t type)
{
    const auto value = property(window, atom(name), false, 4);
    if (!value || value->type != type || value->format != 32 || value->data.size() < 4)
        return std::nullopt;
    uint32_t number = 0;
    std::memcpy(&number, value->data.constData(), 4);
    return number;
}

uint32_t X11Display::createHelperWindow(uint32_t eventMask)
{
    const uint32_t window = xcb_generate_id(m_connection);
    const uint32_t values[] = {eventMask};
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, -10, -10, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, values);
    xcb_flush(m_connection);
    return window;
}

void X11Display::sync()
{
    Reply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

void X11Display::flush()
{
    xcb_flush(m_connection);
}

bool X11Display::hasError() const
{
    return xcb_connection_has_error(m_connection) != 0;
}

uint32_t X11Display::KeyboardMap::keysym(uint8_t keycode, int level) const
{
    if (keycode < minKeycode || keycode > maxKeycode || level >= keysymsPerKeycode)
        return 0;
    return keysyms[std::size_t(keycode - minKeycode) * keysymsPerKeycode + std::size_t(level)];
}

std::optional<std::pair<uint8_t, int>> X11Display::KeyboardMap::find(uint32_t wanted) const
{
    for (int level = 0; level < std::min<int>(2, keysymsPerKeycode); ++level) {
        for (int keycode = minKeycode; keycode <= maxKeycode; ++keycode) {
            if (keysym(uint8_t(keycode), level) == wanted)
                return std::pair{uint8_t(keycode), level};
        }
    }
    return std::nullopt;
}

std::vector<uint8_t> X11Display::KeyboardMap::unusedKeycodes() const
{
    std::vector<uint8_t> unused;
    for (int keycode = minKeycode; keycode <= maxKeycode; ++keycode) {
        bool empty = true;
        for (int level = 0; level < keysymsPerKeycode; ++level)
            empty = empty && keysym(uint8_t(keycode), level) == 0;
        if (empty)
            unused.push_back(uint8_t(keycode));
    }
    return unused;
}

X11Display::KeyboardMap X11Display::keyboardMap()
{
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    KeyboardMap map;
    map.minKeycode = setup->min_keycode;
    map.maxKeycode = setup->max_keycode;
    Reply<xcb_get_keyboard_mapping_reply_t> reply(
        xcb_get_keyboard_mapping_reply(m_connection,
                                       xcb_get_keyboard_mapping(m_connection, setup->min_keycode,
                                                                uint8_t(setup->max_keycode - setup->min_keycode + 1)),
                                       nullptr));
    if (!reply)
        throw InputError(InputError::Code::requestFailed, QStringLiteral("The keyboard mapping cannot be read"));
    map.keysymsPerKeycode = reply->keysyms_per_keycode;
    const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(reply.get());
    map.keysyms.assign(keysyms, keysyms + xcb_get_keyboard_mapping_keysyms_length(reply.get()));
    return map;
}

std::vector<std::vector<uint8_t>> X11Display::modifierMap()
{
    std::vector<std::vector<uint8_t>> modifiers(8);
    Reply<xcb_get_modifier_mapping_reply_t> reply(
        xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr));
    if (!reply)
        return modifiers;
    const xcb_keycode_t *keycodes = xcb_get_modifier_mapping_keycodes(reply.get());
    const int perModifier = reply->keycodes_per_modifier;
    for (int bit = 0; bit < 8; ++bit) {
        for (int i = 0; i < perModifier; ++i) {
            if (const uint8_t keycode = keycodes[bit * perModifier + i])
                modifiers[std::size_t(bit)].push_back(keycode);
        }
    }
    return modifiers;
}

std::vector<uint8_t> X11Display::pressedKeycodes()
{
    std::vector<uint8_t> pressed;
    Reply<xcb_query_keymap_reply_t> reply(
        xcb_query_keymap_reply(m_connection, xcb_query_keymap(m_connection), nullptr));
    if (!reply)
        return pressed;
    for (int keycode = 0; keycode < 256; ++keycode) {
        if (reply->keys[keycode / 8] & (1 << (keycode % 8)))
            pressed.push_back(uint8_t(keycode));
    }
    return pressed;
}

} // namespace Corvane
