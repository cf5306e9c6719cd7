#include "Integrations/Hotkeys/DictationKeyPreset.h"

#include "Integrations/Hotkeys/DictationSettings.h"
#include "Platform/UserDefaults.h"

namespace Corvane {

std::optional<KeystrokeChord> DictationKeyPresets::chord(DictationKeyPreset preset)
{
    switch (preset) {
    case DictationKeyPreset::fn:
        return KeystrokeChord{std::nullopt, {KeystrokeModifierSet::function}, ModifierSide::either};
    case DictationKeyPreset::commandRight:
        return KeystrokeChord{std::nullopt, {KeystrokeModifierSet::command}, ModifierSide::right};
    case DictationKeyPreset::optionRight:
        return KeystrokeChord{std::nullopt, {KeystrokeModifierSet::option}, ModifierSide::right};
    case DictationKeyPreset::custom:
        return std::nullopt;
    }
    return std::nullopt;
}

std::vector<DictationKeyPreset> DictationKeyPresets::availablePresets()
{
    return {DictationKeyPreset::commandRight, DictationKeyPreset::optionRight, DictationKeyPreset::custom};
}

std::optional<DictationKeyPreset> DictationKeyPresets::fromLegacyHotkey(const std::optional<QString> &storedHotkey)
{
    if (!storedHotkey)
        return std::nullopt;
    for (QChar character : *storedHotkey) {
        if (character != u' ' && character != u'\t')
            return DictationKeyPreset::custom;
    }
    return std::nullopt;
}

void DictationKeyPresets::choose(UserDefaults &defaults, DictationKeyPreset preset)
{
    defaults.setValue(DictationSettings::keyPreset, rawValue(preset));
    if (const auto presetChord = chord(preset))
        defaults.setValue(DictationSettings::hotkey, presetChord->storageString());
}

std::optional<DictationKeyPreset> DictationKeyPresets::current(const UserDefaults &defaults)
{
    if (const auto stored = enumFromRaw<DictationKeyPreset>(defaults.value(DictationSettings::keyPreset)))
        return stored;
    std::optional<QString> hotkey;
    if (defaults.contains(DictationSettings::hotkey))
        hotkey = defaults.value(DictationSettings::hotkey);
    return fromLegacyHotkey(hotkey);
}

KeystrokeChord DictationKeyPresets::chordInForce(const UserDefaults &defaults)
{
    const auto chord = KeystrokeChord::fromStorageString(defaults.value(DictationSettings::hotkey));
    if (!chord || !chord->canBeGlobalHotkey())
        return KeystrokeChord::defaultHotkey();
    return *chord;
}

DictationKeyPreset DictationKeyPresets::presetInForce(const UserDefaults &defaults)
{
    const KeystrokeChord inForce = chordInForce(defaults);
    if (const auto stored = current(defaults)) {
        if (*stored == DictationKeyPreset::custom || chord(*stored) == inForce)
            return *stored;
    }
    for (DictationKeyPreset preset : availablePresets()) {
        if (chord(preset) == inForce)
            return preset;
    }
    return DictationKeyPreset::custom;
}

} // namespace Corvane
