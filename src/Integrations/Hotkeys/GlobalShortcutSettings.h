#pragma once

// The chords of the app's global shortcuts other than dictation's own (that
// one lives with the dictation settings). Each holds a chord's stored text
// ("shift,command,r"); absent, unreadable or without Ctrl, Alt or Super: the
// shortcut's default chord (GlobalShortcuts).

#include "Platform/SettingKey.h"

namespace Corvane {

struct GlobalShortcutSettings
{
    static inline const SettingKey<QString> startStopRecording{"shortcuts.global.startStopRecording"};
    static inline const SettingKey<QString> quickDictate{"shortcuts.global.quickDictate"};
    static inline const SettingKey<QString> liveCaptions{"shortcuts.global.liveCaptions"};
};

} // namespace Corvane
