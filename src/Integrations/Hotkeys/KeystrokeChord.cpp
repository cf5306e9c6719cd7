#include "Integrations/Hotkeys/KeystrokeChord.h"

#include "Platform/ValueCoding.h"

#include <QStringList>

namespace Corvane {

namespace {

// Spaces and tabs only: a line break stays and makes the piece name no key.
QStringView trimBlanks(QStringView piece)
{
    while (!piece.isEmpty() && (piece.front() == u' ' || piece.front() == u'\t'))
        piece = piece.mid(1);
    while (!piece.isEmpty() && (piece.back() == u' ' || piece.back() == u'\t'))
        piece.chop(1);
    return piece;
}

} // namespace

KeystrokeChord KeystrokeChord::defaultHotkey()
{
    return {KeystrokeKey::d,
            {KeystrokeModifierSet::control | KeystrokeModifierSet::option | KeystrokeModifierSet::command},
            ModifierSide::either};
}

std::optional<KeystrokeChord> KeystrokeChord::fromStorageString(QStringView text)
{
    KeystrokeChord chord;
    bool anyPiece = false;
    for (QStringView raw : text.split(u',', Qt::SkipEmptyParts)) {
        const QString piece = trimBlanks(raw).toString().toLower();
        if (piece.isEmpty())
            continue;
        anyPiece = true;
        if (piece == u"command" || piece == u"cmd")
            chord.modifiers.rawValue |= KeystrokeModifierSet::command;
        else if (piece == u"option" || piece == u"opt" || piece == u"alt")
            chord.modifiers.rawValue |= KeystrokeModifierSet::option;
        else if (piece == u"control" || piece == u"ctrl")
            chord.modifiers.rawValue |= KeystrokeModifierSet::control;
        else if (piece == u"shift")
            chord.modifiers.rawValue |= KeystrokeModifierSet::shift;
        else if (piece == u"fn" || piece == u"function")
            chord.modifiers.rawValue |= KeystrokeModifierSet::function;
        else if (piece == u"left")
            chord.modifierSide = ModifierSide::left;
        else if (piece == u"right")
            chord.modifierSide = ModifierSide::right;
        else {
            const auto key = KeystrokeKeys::fromStorageName(piece);
            if (!key || chord.key)
                return std::nullopt;
            chord.key = key;
        }
    }
    if (!anyPiece || chord.modifiers.isEmpty())
        return std::nullopt;
    return chord;
}

bool KeystrokeChord::canBeGlobalHotkey() const
{
    return (modifiers.rawValue
            & (KeystrokeModifierSet::control | KeystrokeModifierSet::option | KeystrokeModifierSet::command))
        != 0;
}

QString KeystrokeChord::storageString() const
{
    QStringList pieces;
    if (modifiers.contains(KeystrokeModifierSet::control))
        pieces << QStringLiteral("control");
    if (modifiers.contains(KeystrokeModifierSet::option))
        pieces << QStringLiteral("option");
    if (modifiers.contains(KeystrokeModifierSet::shift))
        pieces << QStringLiteral("shift");
    if (modifiers.contains(KeystrokeModifierSet::command))
        pieces << QStringLiteral("command");
    if (modifiers.contains(KeystrokeModifierSet::function))
        pieces << QStringLiteral("fn");
    if (modifierSide != ModifierSide::either)
        pieces << rawValue(modifierSide);
    if (key)
        pieces << KeystrokeKeys::rawValue(*key).toLower();
    return pieces.join(u',');
}

QString KeystrokeChord::displayString() const
{
    QString glyphs;
    if (modifiers.contains(KeystrokeModifierSet::function))
        glyphs += QStringLiteral("fn");
    if (modifiers.contains(KeystrokeModifierSet::control))
        glyphs += QChar(0x2303);
    if (modifiers.contains(KeystrokeModifierSet::option))
        glyphs += QChar(0x2325);
    if (modifiers.contains(KeystrokeModifierSet::shift))
        glyphs += QChar(0x21E7);
    if (modifiers.contains(KeystrokeModifierSet::command))
        glyphs += QChar(0x2318);
    if (key)
        glyphs += KeystrokeKeys::displayGlyph(*key);
    return glyphs;
}

QString KeystrokeChord::keyLabel() const
{
    QStringList names;
    // The side counts only for a chord of modifiers alone (HotkeyChordMatcher).
    const QString side = key                            ? QString()
        : modifierSide == ModifierSide::right ? QStringLiteral("Right ")
        : modifierSide == ModifierSide::left  ? QStringLiteral("Left ")
                                              : QString();
    const auto add = [&](int bit, const char *name) {
        if (modifiers.contains(bit))
            names << side + QLatin1String(name);
    };
    add(KeystrokeModifierSet::function, "Fn");
    add(KeystrokeModifierSet::control, "Ctrl");
    add(KeystrokeModifierSet::option, "Alt");
    add(KeystrokeModifierSet::shift, "Shift");
    add(KeystrokeModifierSet::command, "Super");
    if (key)
        names << KeystrokeKeys::keyName(*key);
    return names.join(u'+');
}

QString KeystrokeChord::portableText() const
{
    if (!key || modifiers.contains(KeystrokeModifierSet::function))
        return {};
    QStringList names;
    if (modifiers.contains(KeystrokeModifierSet::control))
        names << QStringLiteral("Ctrl");
    if (modifiers.contains(KeystrokeModifierSet::option))
        names << QStringLiteral("Alt");
    if (modifiers.contains(KeystrokeModifierSet::shift))
        names << QStringLiteral("Shift");
    if (modifiers.contains(KeystrokeModifierSet::command))
        names << QStringLiteral("Meta"); // Qt's name for the Super key
    names << KeystrokeKeys::portableName(*key);
    return names.join(u'+');
}

QString KeystrokeChord::spokenDescription() const
{
    QStringList words;
    if (modifiers.contains(KeystrokeModifierSet::control))
        words << QStringLiteral("control");
    if (modifiers.contains(KeystrokeModifierSet::option))
        words << QStringLiteral("option");
    if (modifiers.contains(KeystrokeModifierSet::shift))
        words << QStringLiteral("shift");
    if (modifiers.contains(KeystrokeModifierSet::command))
        words << QStringLiteral("command");
    if (modifiers.contains(KeystrokeModifierSet::function))
        words << QStringLiteral("function");
    if (modifierSide == ModifierSide::left)
        words << QStringLiteral("left side");
    else if (modifierSide == ModifierSide::right)
        words << QStringLiteral("right side");
    if (key)
        words << KeystrokeKeys::spokenName(*key);
    return words.join(u' ');
}

std::optional<KeystrokeChord> KeystrokeChord::fromKeyEvent(uint32_t keysym, uint16_t x11State)
{
    const auto key = KeystrokeKeys::fromKeysym(keysym);
    if (!key)
        return std::nullopt;
    return KeystrokeChord{key, KeystrokeModifierSet::fromX11State(x11State), ModifierSide::either};
}

void to_json(nlohmann::ordered_json &json, const KeystrokeChord &chord)
{
    json = nlohmann::ordered_json::object();
    if (chord.key)
        json["key"] = KeystrokeKeys::rawValue(*chord.key).toStdString();
    json["modifiers"] = chord.modifiers.rawValue;
    json["modifierSide"] = rawValueUtf8(chord.modifierSide);
}

void from_json(const nlohmann::ordered_json &json, KeystrokeChord &chord)
{
    detail::requireObject(json, "KeystrokeChord");
    std::optional<QString> keyName;
    decodeField(json, "key", keyName);
    qint64 modifiers = 0;
    decodeField(json, "modifiers", modifiers);
    std::optional<ModifierSide> side;
    decodeField(json, "modifierSide", side);
    KeystrokeChord decoded;
    if (keyName) {
        decoded.key = KeystrokeKeys::fromRawValue(*keyName);
        if (!decoded.key) {
            throw DecodingError(DecodingError::Reason::DataCorrupted,
                                "Cannot initialize KeystrokeKey from invalid String value \"" + keyName->toStdString()
                                    + "\".",
                                {"key"});
        }
    }
    decoded.modifiers.rawValue = int(modifiers);
    decoded.modifierSide = side.value_or(ModifierSide::either);
    chord = decoded;
}

} // namespace Corvane
