/*
 * Feeds scripted X11 key events to a HotkeyChordMatcher and compares what it reports with the
 * expected short names. Small helpers build the key events and join them into sequences, and run()
 * plays one sequence through one matcher. Order matters within a sequence because the matcher
 * remembers whether the chord is held. Nothing carries over from one case to the next.
 */
#include "Integrations/Hotkeys/HotkeyChordMatcher.h"

#include <gtest/gtest.h>

using namespace Corvane;

namespace {

// X modifier bits and the keycodes of a US keyboard under Xvfb.
constexpr uint16_t S = 0x1, C = 0x4, A = 0x8, W = 0x40;
constexpr uint8_t kD = 40, kE = 26, kShiftL = 50, kCtrlL = 37, kAltL = 64, kSuperL = 133, kSuperR = 134, kAltR = 108;

// The last argument is the modifier state once the event has taken effect: Control going down
// already carries C. Core X key events report the state from just before the event, so numbers
// copied from such a trace would not fit here.
X11KeyEvent down(uint8_t keycode, uint32_t keysym, uint16_t after)
{
    return {true, keycode, keysym, after};
}
X11KeyEvent up(uint8_t keycode, uint32_t keysym, uint16_t after)
{
    return {false, keycode, keysym, after};
}

// The events a matcher reports for a sequence, as short names.
std::vector<std::string> run(const KeystrokeChord &chord, const std::vector<X11KeyEvent> &events)
{
    // A new matcher for each sequence, so a chord left held at the end of one case cannot affect
    // the next.
    HotkeyChordMatcher matcher(chord);
    std::vector<std::string> reported;
    for (const auto &event : events) {
        // An event that changes nothing gives an empty result and leaves no entry. That is how a
        // repeated key press or a late key release shows up as silence in the expected lists.
        if (const auto result = matcher.handle(event, QDateTime::currentDateTimeUtc())) {
            switch (result->type) {
            case HotkeyEvent::Type::pressed:
                reported.push_back("pressed");
                break;
            case HotkeyEvent::Type::released:
                reported.push_back("released");
                break;
            case HotkeyEvent::Type::cancelled:
                reported.push_back("cancelled:" + rawValue(result->reason).toStdString());
                break;
            }
        }
    }
    return reported;
}

// Control, Alt and Super going down, in that order.
std::vector<X11KeyEvent> holdModifiers()
{
    return {down(kCtrlL, X11KeyEvent::controlLeft, C), down(kAltL, X11KeyEvent::altLeft, C | A),
            down(kSuperL, X11KeyEvent::superLeft, C | A | W)};
}

// The first list is taken by value, so the events are appended to a copy and the caller's list
// stays as it was.
std::vector<X11KeyEvent> concat(std::vector<X11KeyEvent> a, const std::vector<X11KeyEvent> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(HotkeyChordMatcher, ReportsTheChordWithAKeyAsHeldAndLetGo)
{
    const KeystrokeChord chord = KeystrokeChord::defaultHotkey();
    struct Case
    {
        const char *name;
        std::vector<X11KeyEvent> events;
        std::vector<std::string> expected;
    };
    // The modifiers must match exactly, apart from caps lock. Control, Alt and Super give 0x4 |
    // 0x8 | 0x40 = 0x4c; shift makes it 0x4d, which is not the chord, while the lock bit makes it
    // 0x4e, which still is. A chord that is held ends once: whether it is released or cancelled,
    // letting go of D afterwards adds nothing.
    const Case cases[] = {
        {"press, repeats, release",
         concat(holdModifiers(), {down(kD, 0x64, C | A | W), down(kD, 0x64, C | A | W), up(kD, 0x64, C | A | W)}),
         {"pressed", "released"}},
        {"a modifier let go releases at once; the key's own release then says nothing",
         concat(holdModifiers(),
                {down(kD, 0x64, C | A | W), up(kAltL, X11KeyEvent::altLeft, C | W), up(kD, 0x64, C | W)}),
         {"pressed", "released"}},
        {"shift added while held releases",
         concat(holdModifiers(), {down(kD, 0x64, C | A | W), down(kShiftL, X11KeyEvent::shiftLeft, C | A | W | S)}),
         {"pressed", "released"}},
        {"another key while held breaks the chord; no release follows",
         concat(holdModifiers(), {down(kD, 0x64, C | A | W), down(kE, 0x65, C | A | W), up(kD, 0x64, C | A | W)}),
         {"pressed", "cancelled:chordBroken"}},
        {"extra shift: not the chord",
         concat(holdModifiers(), {down(kD, 0x64, C | A | W | S), up(kD, 0x64, C | A | W | S)}),
         {}},
        {"command missing: not the chord",
         {down(kCtrlL, X11KeyEvent::controlLeft, C), down(kAltL, X11KeyEvent::altLeft, C | A), down(kD, 0x64, C | A),
          up(kD, 0x64, C | A)},
         {}},
        {"caps lock does not matter",
         concat(holdModifiers(), {down(kD, 0x64, C | A | W | 0x2), up(kD, 0x64, C | A | W | 0x2)}),
         {"pressed", "released"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(chord, c.events), c.expected);
    }
}

TEST(HotkeyChordMatcher, ReportsModifierOnlyChordsBySide)
{
    // With no key in the chord, the modifier key itself has to start and end it. Left and right
    // Super set the same state bit, W, so only the key in the event can tell the sides apart.
    const KeystrokeChord rightSuper{std::nullopt, {KeystrokeModifierSet::command}, ModifierSide::right};
    const KeystrokeChord rightAlt{std::nullopt, {KeystrokeModifierSet::option}, ModifierSide::right};
    const KeystrokeChord function{std::nullopt, {KeystrokeModifierSet::function}, ModifierSide::either};
    struct Case
    {
        const char *name;
        KeystrokeChord chord;
        std::vector<X11KeyEvent> events;
        std::vector<std::string> expected;
    };
    // The exact match holds here too: Control with right Super gives 0x44 rather than 0x40, so
    // nothing is reported. Once D has broken the held Alt chord, letting go of Alt does not add a
    // release after the cancellation.
    const Case cases[] = {
        {"right Super held and let go",
         rightSuper,
         {down(kSuperR, X11KeyEvent::superRight, W), down(kSuperR, X11KeyEvent::superRight, W),
          up(kSuperR, X11KeyEvent::superRight, 0)},
         {"pressed", "released"}},
        {"left Super is not the right one",
         rightSuper,
         {down(kSuperL, X11KeyEvent::superLeft, W), up(kSuperL, X11KeyEvent::superLeft, 0)},
         {}},
        {"with Control held it is another chord",
         rightSuper,
         {down(kCtrlL, X11KeyEvent::controlLeft, C), down(kSuperR, X11KeyEvent::superRight, C | W)},
         {}},
        {"a key while held breaks it",
         rightAlt,
         {down(kAltR, X11KeyEvent::altRight, A), down(kD, 0x64, A), up(kAltR, X11KeyEvent::altRight, 0)},
         {"pressed", "cancelled:chordBroken"}},
        {"Fn is never heard", function, {down(kD, 0x64, 0), up(kD, 0x64, 0)}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.chord, c.events), c.expected);
    }
}
