#include "Integrations/Hotkeys/GlobalShortcut.h"

#include "Integrations/Hotkeys/GlobalShortcutSettings.h"
#include "Platform/UserDefaults.h"

namespace Corvane {

const std::array<GlobalShortcut, 3> &GlobalShortcuts::allCases()
{
    static const std::array<GlobalShortcut, 3> all{GlobalShortcut::startStopRecording, GlobalShortcut::quickDictate,
                                                   GlobalShortcut::liveCaptions};
    return all;
}

const SettingKey<QString> &GlobalShortcuts::setting(GlobalShortcut shortcut)
{
    switch (shortcut) {
    case GlobalShortcut::startStopRecording:
        return GlobalShortcutSettings::startStopRecording;
    case GlobalShortcut::quickDictate:
        return GlobalShortcutSettings::quickDictate;
    case GlobalShortcut::liveCaptions:
        break;
    }
    return GlobalShortcutSettings::liveCaptions;
}

KeystrokeChord GlobalShortcuts::defaultChord(GlobalShortcut shortcut)
{
    constexpr int shift = KeystrokeModifierSet::shift;
    constexpr int super = KeystrokeModifierSet::command;
    switch (shortcut) {
    case GlobalShortcut::startStopRecording:
        return {KeystrokeKey::r, {shift | super}, ModifierSide::either};
    case GlobalShortcut::quickDictate:
        return {KeystrokeKey::period,
                {KeystrokeModifierSet::control | KeystrokeModifierSet::option | super},
                ModifierSide::either};
    case GlobalShortcut::liveCaptions:
        break;
    }
    return {KeystrokeKey::l, {shift | super}, ModifierSide::either};
}

KeystrokeChord GlobalShortcuts::chordInForce(const UserDefaults &defaults, GlobalShortcut shortcut)
{
    const auto stored = KeystrokeChord::fromStorageString(defaults.value(setting(shortcut)));
    return stored && stored->canBeGlobalHotkey() ? *stored : defaultChord(shortcut);
}

} // namespace Corvane
