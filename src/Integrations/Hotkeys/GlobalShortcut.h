#pragma once

// The app's global shortcuts besides hotkey dictation: chords heard anywhere
// in the session (through the same listen-only key tap as dictation) that
// start or stop the tray's recording, open quick dictate and open live
// captions. Command is the Super key here, as in the dictation chord, so
// the defaults stay clear of the keys applications bind for themselves:
// Shift+Super+R, Ctrl+Alt+Super+. and Shift+Super+L.
//
// A stored chord is in force when it parses and holds Ctrl, Alt or Super;
// anything else gives the default, so there is always a chord to show and
// to listen for.

#include "Integrations/Hotkeys/KeystrokeChord.h"
#include "Platform/RawEnum.h"
#include "Platform/SettingKey.h"

#include <array>

namespace Corvane {

class UserDefaults;

enum class GlobalShortcut { startStopRecording, quickDictate, liveCaptions };
CORVANE_RAW_ENUM_NAMES(GlobalShortcut, startStopRecording, quickDictate, liveCaptions)

struct GlobalShortcuts
{
    static const std::array<GlobalShortcut, 3> &allCases();
    static const SettingKey<QString> &setting(GlobalShortcut shortcut);
    static KeystrokeChord defaultChord(GlobalShortcut shortcut);
    static KeystrokeChord chordInForce(const UserDefaults &defaults, GlobalShortcut shortcut);
};

} // namespace Corvane
