/*
 * Checks the forms a keystroke chord can take: stored text, glyphs, spoken words, menu notation,
 * X11 key events and JSON. Most tests walk a table of cases, and one writes and reads back every
 * combination of key, modifiers and side. The forms do not carry the same information: stored text
 * and JSON keep the side of the modifiers, while the glyphs leave it out. A chord without
 * modifiers can come from a key event but not from stored text.
 */
#include "Integrations/Hotkeys/KeystrokeChord.h"
#include "Platform/ValueCoding.h"

#include <gtest/gtest.h>

using namespace Corvane;

namespace {

// These are bits of one set and are combined with |. The archive test below shows command as 1 and
// control as 4, and control, option and command together as 7.
constexpr int cmd = KeystrokeModifierSet::command;
constexpr int opt = KeystrokeModifierSet::option;
constexpr int ctl = KeystrokeModifierSet::control;
constexpr int sft = KeystrokeModifierSet::shift;
constexpr int fn = KeystrokeModifierSet::function;

KeystrokeChord chord(std::optional<KeystrokeKey> key, int modifiers, ModifierSide side = ModifierSide::either)
{
    return {key, {modifiers}, side};
}

} // namespace

TEST(KeystrokeChord, ParsesTheStoredTextOrGivesNothing)
{
    struct Case
    {
        const char *text;
        std::optional<KeystrokeChord> expected;
    };
    // Names are trimmed of spaces and read in any case, and one unknown name or second key voids
    // the whole text. Plain "left" and "right" are sides, so the arrow key has to be written
    // "arrowleft". When both sides are given, as in "left,right,command,a", the later one is kept.
    // A modifier named twice counts once, and "enter" and "return" mean the same key.
    const Case cases[] = {
        {"", std::nullopt},
        {"   ", std::nullopt},
        {",,,", std::nullopt},
        {" , ", std::nullopt},
        {"d", std::nullopt}, // no modifier
        {"fn", chord(std::nullopt, fn)},
        {" Control , OPTION,cmd , D", KeystrokeChord::defaultHotkey()},
        {"control,option,command,d,e", std::nullopt}, // a second key
        {"control,nosuchkey", std::nullopt},
        {"left,right,command,a", chord(KeystrokeKey::a, cmd, ModifierSide::right)},
        {"command,left", chord(std::nullopt, cmd, ModifierSide::left)},
        {"control,enter", chord(KeystrokeKey::returnKey, ctl)},
        {"control,return", chord(KeystrokeKey::returnKey, ctl)},
        {"control,1", chord(KeystrokeKey::digit1, ctl)},
        {"control,digit1", chord(KeystrokeKey::digit1, ctl)},
        {"control,arrowleft", chord(KeystrokeKey::arrowLeft, ctl)},
        {"control,left", chord(std::nullopt, ctl, ModifierSide::left)},
        {"ctrl,alt,d\n", std::nullopt}, // a line break is not trimmed
        {"ctrl,ctrl,shift,del", chord(KeystrokeKey::delete_, ctl | sft)},
        {"opt,esc", chord(KeystrokeKey::escape, opt)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KeystrokeChord::fromStorageString(QString::fromUtf8(c.text)), c.expected);
    }
}

TEST(KeystrokeChord, WritesShowsAndSpeaksInTheFixedOrder)
{
    struct Case
    {
        KeystrokeChord chord;
        const char *storage;
        const char16_t *glyphs;
        const char *spoken;
    };
    // Stored text puts the modifiers first, then the side, then the key. The glyphs have their own
    // order: command with fn is stored as "command,fn,a" but shown with fn in front. A chord that
    // differs only in side therefore looks the same on screen, and only the stored and spoken
    // forms tell them apart.
    const Case cases[] = {
        {KeystrokeChord::defaultHotkey(), "control,option,command,d", u"⌃⌥⌘D", "control option command D"},
        {chord(std::nullopt, fn), "fn", u"fn", "function"},
        {chord(std::nullopt, cmd, ModifierSide::right), "command,right", u"⌘", "command right side"},
        {chord(std::nullopt, opt, ModifierSide::right), "option,right", u"⌥", "option right side"},
        {chord(KeystrokeKey::returnKey, ctl | sft), "control,shift,returnkey", u"⌃⇧↩", "control shift return"},
        {chord(KeystrokeKey::returnKey, ctl | sft, ModifierSide::right), "control,shift,right,returnkey", u"⌃⇧↩",
         "control shift right side return"},
        {chord(KeystrokeKey::a, fn | cmd), "command,fn,a", u"fn⌘A", "command function A"},
        {chord(KeystrokeKey::help, ctl), "control,help", u"⌃?\u20DD", "control help"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.storage);
        EXPECT_EQ(c.chord.storageString(), QString::fromUtf8(c.storage));
        EXPECT_EQ(c.chord.displayString(), QString::fromUtf16(c.glyphs));
        EXPECT_EQ(c.chord.spokenDescription(), QString::fromUtf8(c.spoken));
    }
}

TEST(KeystrokeChord, LinuxNotationNamesTheKeysAsMenusPrintThem)
{
    struct Case
    {
        const char *storage;
        const char *label;
        const char *portable; // what a menu's key sequence reads
    };
    // The label uses the names printed on the keys, while the portable text uses Qt's names, so
    // Super becomes Meta and Page Down becomes PgDown. The stored "delete" is the Backspace key,
    // and "forwarddelete" is the one labelled Delete. When the chord has a key, the side is
    // dropped from both texts.
    const Case cases[] = {
        {"control,option,command,d", "Ctrl+Alt+Super+D", "Ctrl+Alt+Meta+D"},
        {"control,option,command,period", "Ctrl+Alt+Super+.", "Ctrl+Alt+Meta+."},
        {"shift,command,r", "Shift+Super+R", "Shift+Meta+R"},
        {"option,space", "Alt+Space", "Alt+Space"},
        {"control,pagedown", "Ctrl+Page Down", "Ctrl+PgDown"},
        {"control,delete", "Ctrl+Backspace", "Ctrl+Backspace"},
        {"control,forwarddelete", "Ctrl+Delete", "Ctrl+Del"},
        {"control,shift,right,returnkey", "Ctrl+Shift+Return", "Ctrl+Shift+Return"},
        // Modifiers alone name their side and make no key sequence.
        {"command,right", "Right Super", ""},
        {"option,left", "Left Alt", ""},
        {"option", "Alt", ""},
        // Fn is never heard on X11; it still prints, but no menu can draw it.
        {"command,fn,a", "Fn+Super+A", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.storage);
        const auto parsed = KeystrokeChord::fromStorageString(QString::fromUtf8(c.storage));
        // Stops the test here if the text did not parse, since the next lines read the chord out
        // of the optional.
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->keyLabel(), QString::fromUtf8(c.label));
        EXPECT_EQ(parsed->portableText(), QString::fromUtf8(c.portable));
    }
}

TEST(KeystrokeChord, EveryWrittenChordParsesBackToItself)
{
    // Starts with no key at all, so that chords made of modifiers alone go through the round trip
    // as well.
    std::vector<std::optional<KeystrokeKey>> keys = {std::nullopt};
    for (KeystrokeKey key : KeystrokeKeys::allCases())
        keys.emplace_back(key);
    for (const auto &key : keys) {
        // Begins at 1 because text without a modifier does not parse back. Five modifier bits give
        // 31 combinations, and with three sides that makes 93 chords for each key.
        for (int modifiers = 1; modifiers < 32; ++modifiers) {
            for (ModifierSide side : {ModifierSide::either, ModifierSide::left, ModifierSide::right}) {
                const KeystrokeChord original = chord(key, modifiers, side);
                // An assertion rather than an expectation, so a broken name stops at the first bad
                // chord instead of failing once for each of its combinations.
                ASSERT_EQ(KeystrokeChord::fromStorageString(original.storageString()), original)
                    << original.storageString().toStdString();
            }
        }
    }
}

TEST(KeystrokeChord, FormsFromAnX11KeyEvent)
{
    struct Case
    {
        const char *name;
        uint32_t keysym;
        uint16_t state;
        std::optional<KeystrokeChord> expected;
    };
    // The lock bits are dropped before the modifiers are read: 0x4 | 0x8 | 0x40 is 0x4c, and with
    // both locks on it is 0x5e, yet both give the same chord. A key without modifiers still forms
    // a chord here, so callers that need a modifier have to check for one themselves.
    const Case cases[] = {
        {"Ctrl+Alt+Super+d", 0x64, 0x4 | 0x8 | 0x40, KeystrokeChord::defaultHotkey()},
        {"caps and num lock are ignored", 0x64, 0x4 | 0x8 | 0x40 | 0x2 | 0x10, KeystrokeChord::defaultHotkey()},
        {"shift+F5", 0xffc2, 0x1, chord(KeystrokeKey::f5, sft)},
        {"no modifiers", 0xff0d, 0, chord(KeystrokeKey::returnKey, 0)},
        {"a modifier key itself is no key", 0xffeb, 0x40, std::nullopt},
        {"a key outside the vocabulary", 0xffe5, 0, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeystrokeChord::fromKeyEvent(c.keysym, c.state), c.expected);
    }
}

TEST(KeystrokeChord, CodesAsTheKeyedArchive)
{
    // Comparing the dumped text fixes the field order and names as well as the values. A missing
    // key is left out rather than written as null, the modifiers are one plain number, and delete_
    // is written as "delete".
    const Json written = encodeValue(KeystrokeChord::defaultHotkey());
    EXPECT_EQ(written.dump(), R"({"key":"d","modifiers":7,"modifierSide":"either"})");
    EXPECT_EQ(encodeValue(chord(std::nullopt, cmd, ModifierSide::right)).dump(),
              R"({"modifiers":1,"modifierSide":"right"})");
    EXPECT_EQ(encodeValue(chord(KeystrokeKey::delete_, ctl)).dump(),
              R"({"key":"delete","modifiers":4,"modifierSide":"either"})");

    // Only the side has a default: left out, it reads as either. Missing modifiers, or a key or
    // side with an unknown name, throw instead of falling back to something else.
    EXPECT_EQ(decodeValue<KeystrokeChord>(Json::parse(R"({"modifiers":7})")), chord(std::nullopt, 7));
    EXPECT_EQ(decodeValue<KeystrokeChord>(written), KeystrokeChord::defaultHotkey());
    EXPECT_THROW(decodeValue<KeystrokeChord>(Json::parse(R"({"modifiers":7,"modifierSide":"middle"})")), DecodingError);
    EXPECT_THROW(decodeValue<KeystrokeChord>(Json::parse(R"({"key":"hyper","modifiers":7})")), DecodingError);
    EXPECT_THROW(decodeValue<KeystrokeChord>(Json::parse(R"({"key":"d"})")), DecodingError);
}

TEST(KeystrokeChord, OnlyChordsWithCtrlAltOrSuperCanBeGlobalHotkeys)
{
    struct Case
    {
        const char *stored;
        bool global;
    };
    // Shift and fn do not count on their own or together, but they do no harm beside a modifier
    // that counts: "shift,alt,f5" is accepted because of Alt.
    const Case cases[] = {
        {"control,option,command,d", true},
        {"control,f9", true},
        {"option,space", true},
        {"command,right", true},
        {"shift,alt,f5", true},
        {"shift,a", false},
        {"fn", false},
        {"shift,fn,f1", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        // This local hides the chord() helper for the rest of the loop body.
        const auto chord = KeystrokeChord::fromStorageString(QString::fromLatin1(c.stored));
        ASSERT_TRUE(chord);
        EXPECT_EQ(chord->canBeGlobalHotkey(), c.global);
    }
    // A key with no modifier at all, as a key event forms it.
    const auto bare = KeystrokeChord::fromKeyEvent(0x61 /* a */, 0);
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->canBeGlobalHotkey());
}
