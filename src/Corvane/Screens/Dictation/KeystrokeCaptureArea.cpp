#include "Corvane/Screens/Dictation/KeystrokeCaptureArea.h"

#include "Integrations/Hotkeys/KeystrokeKey.h"
#include "Platform/Input/X11Display.h"

#include <QKeyEvent>

namespace Corvane {

namespace {

// The unshifted keysym of an X key code, from the keyboard map of a
// connection of our own (read once; a changed layout shows after a restart).
std::optional<uint32_t> unshiftedKeysym(quint32 keycode)
{
    static const std::optional<X11Display::KeyboardMap> map = []() -> std::optional<X11Display::KeyboardMap> {
        try {
            X11Display display;
            return display.keyboardMap();
        } catch (const std::exception &) {
            return std::nullopt;
        }
    }();
    if (!map || keycode < map->minKeycode || keycode > map->maxKeycode)
        return std::nullopt;
    const uint32_t keysym = map->keysym(uint8_t(keycode), 0);
    return keysym == 0 ? std::nullopt : std::optional(keysym);
}

// A Qt key as the keysym of the same unshifted key: Latin letters and digits
// share their codes with keysyms (letters in lower case), the rest through
// the chord keys' table.
std::optional<uint32_t> keysymOfQtKey(int key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return uint32_t(key - Qt::Key_A + 'a');
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Space)
        return uint32_t(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return uint32_t(0xffbe + (key - Qt::Key_F1));
    return std::nullopt;
}

uint16_t x11StateOf(Qt::KeyboardModifiers modifiers)
{
    uint16_t state = 0;
    if (modifiers & Qt::ShiftModifier)
        state |= 0x0001;
    if (modifiers & Qt::ControlModifier)
        state |= 0x0004;
    if (modifiers & Qt::AltModifier)
        state |= 0x0008;
    if (modifiers & Qt::MetaModifier)
        state |= 0x0040;
    return state;
}

KeystrokeChord storedOrDefault(const QString &storageString)
{
    return KeystrokeChord::fromStorageString(storageString).value_or(KeystrokeChord::defaultHotkey());
}

} // namespace

KeystrokeCaptureArea::KeystrokeCaptureArea(QQuickItem *parent)
    : QQuickItem(parent)
{
}

std::optional<KeystrokeChord> KeystrokeCaptureArea::chordOf(const QKeyEvent &event)
{
    if (event.nativeScanCode() != 0) {
        const auto keysym = unshiftedKeysym(event.nativeScanCode());
        if (!keysym)
            return std::nullopt;
        return KeystrokeChord::fromKeyEvent(*keysym, uint16_t(event.nativeModifiers()));
    }
    const auto keysym = keysymOfQtKey(event.key());
    if (!keysym)
        return std::nullopt;
    return KeystrokeChord::fromKeyEvent(*keysym, x11StateOf(event.modifiers()));
}

QString KeystrokeCaptureArea::displayString(const QString &storageString)
{
    return storedOrDefault(storageString).keyLabel();
}

QString KeystrokeCaptureArea::spokenDescription(const QString &storageString)
{
    return storedOrDefault(storageString).spokenDescription();
}

void KeystrokeCaptureArea::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return; // a modifier on its own neither records nor refuses
    default:
        break;
    }
    const auto chord = chordOf(*event);
    if (!chord || !chord->canBeGlobalHotkey()) {
        Q_EMIT refused();
        return;
    }
    Q_EMIT captured(chord->storageString());
}

void KeystrokeCaptureArea::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
}

} // namespace Corvane

#include "moc_KeystrokeCaptureArea.cpp"
