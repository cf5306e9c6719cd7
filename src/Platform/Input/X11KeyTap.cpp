#include "Platform/Input/X11KeyTap.h"

#include "Platform/Input/InputError.h"
#include "Platform/Input/X11Display.h"

#include <QMetaObject>
#include <QPointer>

#include <xcb/record.h>
#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace Corvane {

// The recording thread turns raw device events into X11KeyEvents: the
// unshifted keysym from the keyboard mapping, and the modifier state tracked
// from the modifier keys' own presses (RECORD does not fill in the state of
// device events).
struct X11KeyTap::Recording
{
    X11Display control;
    X11Display data;
    xcb_record_context_t context = 0;
    X11Display::KeyboardMap keyboard;
    std::array<uint8_t, 256> modifierBitOfKeycode{}; // bit+1, 0 = no modifier
    std::array<bool, 256> held{};
    std::thread thread;
    // Set once the server has started recording (its first reply), so that
    // start() returns only when no key can slip past any more.
    std::mutex mutex;
    std::condition_variable started;
    bool isRecording = false;

    uint16_t modifierState() const
    {
        uint16_t state = 0;
        for (int keycode = 0; keycode < 256; ++keycode) {
            if (held[std::size_t(keycode)] && modifierBitOfKeycode[std::size_t(keycode)])
                state |= uint16_t(1u << (modifierBitOfKeycode[std::size_t(keycode)] - 1));
        }
        return state;
    }
};

X11KeyTap::X11KeyTap(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<Corvane::X11KeyEvent>();
}

X11KeyTap::~X11KeyTap()
{
    stop();
}

bool X11KeyTap::isRunning() const
{
    return bool(m_recording);
}

void X11KeyTap::start()
{
    if (m_recording)
        return;
    auto recording = std::make_unique<Recording>();
    xcb_connection_t *control = recording->control.raw();
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(control, &xcb_record_id);
    if (!extension || !extension->present)
        throw InputError(InputError::Code::extensionMissing, QStringLiteral("The X server has no RECORD extension"));

    recording->keyboard = recording->control.keyboardMap();
    const auto modifiers = recording->control.modifierMap();
    for (std::size_t bit = 0; bit < modifiers.size(); ++bit) {
        for (uint8_t keycode : modifiers[bit])
            recording->modifierBitOfKeycode[keycode] = uint8_t(bit + 1);
    }
    for (uint8_t keycode : recording->control.pressedKeycodes())
        recording->held[keycode] = true;

    recording->context = xcb_generate_id(control);
    xcb_record_range_t range{};
    range.device_events.first = XCB_KEY_PRESS;
    range.device_events.last = XCB_KEY_RELEASE;
    xcb_record_client_spec_t clients = XCB_RECORD_CS_ALL_CLIENTS;
    xcb_generic_error_t *error = xcb_request_check(
        control, xcb_record_create_context_checked(control, recording->context, 0, 1, 1, &clients, &range));
    if (error) {
        std::free(error);
        throw InputError(InputError::Code::requestFailed, QStringLiteral("The X server refused a RECORD context"));
    }

    QPointer<X11KeyTap> self(this);
    Recording *state = recording.get();
    state->thread = std::thread([state, self] {
        xcb_connection_t *data = state->data.raw();
        const auto cookie = xcb_record_enable_context(data, state->context);
        while (true) {
            xcb_record_enable_context_reply_t *reply = xcb_record_enable_context_reply(data, cookie, nullptr);
            if (!reply)
                break;
            const bool ended = reply->category == 5; // end of data: the context was disabled
            if (reply->category == 4) {              // start of data
                std::lock_guard lock(state->mutex);
                state->isRecording = true;
                state->started.notify_all();
            }
            if (reply->category == 0) { // from the server: whole events, 32 bytes each
                const uint8_t *bytes = xcb_record_enable_context_data(reply);
                const int length = xcb_record_enable_context_data_length(reply);
                for (int offset = 0; offset + 32 <= length; offset += 32) {
                    const uint8_t type = bytes[offset] & 0x7f;
                    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
                        continue;
                    const uint8_t keycode = bytes[offset + 1];
                    state->held[keycode] = type == XCB_KEY_PRESS;
                    X11KeyEvent event;
                    event.isPress = type == XCB_KEY_PRESS;
                    event.keycode = keycode;
                    event.keysym = state->keyboard.keysym(keycode, 0);
                    event.modifiersAfter = state->modifierState();
                    QMetaObject::invokeMethod(
                        self.data(),
                        [self, event] {
                            if (self)
                                Q_EMIT self->keyEvent(event);
                        },
                        Qt::QueuedConnection);
                }
            }
            std::free(reply);
            if (ended)
                break;
        }
    });
    {
        std::unique_lock lock(state->mutex);
        state->started.wait_for(lock, std::chrono::seconds(2), [state] { return state->isRecording; });
    }
    m_recording = std::move(recording);
}

void X11KeyTap::stop()
{
    if (!m_recording)
        return;
    xcb_connection_t *control = m_recording->control.raw();
    xcb_record_disable_context(control, m_recording->context);
    m_recording->control.sync();
    if (m_recording->thread.joinable())
        m_recording->thread.join();
    xcb_record_free_context(control, m_recording->context);
    m_recording->control.sync();
    m_recording.reset();
}

} // namespace Corvane

#include "moc_X11KeyTap.cpp"
