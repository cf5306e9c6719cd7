#include "Integrations/Hotkeys/HotkeyChordMatcher.h"

namespace Corvane {

namespace {

// The chord modifier a modifier key stands for, and its side.
struct ModifierKey
{
    int modifier = 0;
    ModifierSide side = ModifierSide::either;
};

std::optional<ModifierKey> modifierKey(uint32_t keysym)
{
    switch (keysym) {
    case X11KeyEvent::shiftLeft:
        return ModifierKey{KeystrokeModifierSet::shift, ModifierSide::left};
    case X11KeyEvent::shiftRight:
        return ModifierKey{KeystrokeModifierSet::shift, ModifierSide::right};
    case X11KeyEvent::controlLeft:
        return ModifierKey{KeystrokeModifierSet::control, ModifierSide::left};
    case X11KeyEvent::controlRight:
        return ModifierKey{KeystrokeModifierSet::control, ModifierSide::right};
    case X11KeyEvent::altLeft:
        return ModifierKey{KeystrokeModifierSet::option, ModifierSide::left};
    case X11KeyEvent::altRight:
        return ModifierKey{KeystrokeModifierSet::option, ModifierSide::right};
    case X11KeyEvent::superLeft:
        return ModifierKey{KeystrokeModifierSet::command, ModifierSide::left};
    case X11KeyEvent::superRight:
        return ModifierKey{KeystrokeModifierSet::command, ModifierSide::right};
    default:
        return std::nullopt;
    }
}

} // namespace

HotkeyChordMatcher::HotkeyChordMatcher(KeystrokeChord chord)
    : m_chord(chord)
{
}

bool HotkeyChordMatcher::isModifierKeysym(uint32_t keysym)
{
    return modifierKey(keysym).has_value();
}

std::optional<HotkeyEvent> HotkeyChordMatcher::handle(const X11KeyEvent &event, const QDateTime &now)
{
    if (m_chord.modifiers.contains(KeystrokeModifierSet::function))
        return std::nullopt;
    return m_chord.key ? handleKeyed(event, now) : handleModifierOnly(event, now);
}

std::optional<HotkeyEvent> HotkeyChordMatcher::handleKeyed(const X11KeyEvent &event, const QDateTime &now)
{
    const bool isModifier = isModifierKeysym(event.keysym);
    if (event.isPress && !isModifier) {
        const auto candidate = KeystrokeChord::fromKeyEvent(event.keysym, event.modifiersAfter);
        const bool matches = candidate && candidate->key == m_chord.key && candidate->modifiers == m_chord.modifiers;
        if (matches) {
            if (m_held)
                return std::nullopt; // key repeat
            m_held = true;
            m_heldKeycode = event.keycode;
            return HotkeyEvent::pressed(m_chord, now);
        }
        if (m_held) {
            m_held = false;
            return HotkeyEvent::cancelled(HotkeyEvent::Reason::chordBroken);
        }
        return std::nullopt;
    }
    if (!m_held)
        return std::nullopt;
    if (!event.isPress && event.keycode == m_heldKeycode) {
        m_held = false;
        return HotkeyEvent::released(m_chord, now);
    }
    if (isModifier && KeystrokeModifierSet::fromX11State(event.modifiersAfter) != m_chord.modifiers) {
        m_held = false;
        return HotkeyEvent::released(m_chord, now);
    }
    return std::nullopt;
}

bool HotkeyChordMatcher::isChordModifierKey(uint32_t keysym) const
{
    const auto key = modifierKey(keysym);
    if (!key || KeystrokeModifierSet{key->modifier} != m_chord.modifiers)
        return false;
    return m_chord.modifierSide == ModifierSide::either || m_chord.modifierSide == key->side;
}

std::optional<HotkeyEvent> HotkeyChordMatcher::handleModifierOnly(const X11KeyEvent &event, const QDateTime &now)
{
    if (event.isPress) {
        if (m_held) {
            if (event.keycode == m_heldKeycode)
                return std::nullopt; // key repeat
            m_held = false;
            return HotkeyEvent::cancelled(HotkeyEvent::Reason::chordBroken);
        }
        if (isChordModifierKey(event.keysym)
            && KeystrokeModifierSet::fromX11State(event.modifiersAfter) == m_chord.modifiers) {
            m_held = true;
            m_heldKeycode = event.keycode;
            return HotkeyEvent::pressed(m_chord, now);
        }
        return std::nullopt;
    }
    if (m_held && event.keycode == m_heldKeycode) {
        m_held = false;
        return HotkeyEvent::released(m_chord, now);
    }
    return std::nullopt;
}

} // namespace Corvane
