#pragma once

// The actions of the desktop entry ([Desktop Action <name>] groups), under
// the names the entry, org.freedesktop.Application's ActivateAction and the
// `corvane` command line use for them. Both bring the window forward.
//
//   new-voice-memo        Home, ready for a new voice memo (parameter: an
//                         optional title)
//   open-last-transcript  the newest transcript

#include <QString>

namespace Corvane::DesktopActions {

inline constexpr char newVoiceMemo[] = "new-voice-memo";
inline constexpr char openLastTranscript[] = "open-last-transcript";

inline bool isKnown(const QString &name)
{
    return name == QLatin1String(newVoiceMemo) || name == QLatin1String(openLastTranscript);
}

} // namespace Corvane::DesktopActions
