#pragma once

// Where dictated text goes: the top-level window that was active when the
// dictation began, its process and its application identifier (desktop-file
// id else executable name; used to pick how to paste into it). Captured once
// at the start; later focus changes do not move it. A target with neither a
// window nor a process was never captured: nothing may be delivered to it.

#include <QString>
#include <QtGlobal>

namespace Corvane {

struct DictationTarget
{
    qint32 pid = 0;
    quint32 window = 0;
    QString applicationID;
    // Not captured because the active window was one of this program's own:
    // the user is told so rather than that no window was active.
    bool ownWindowWasActive = false;

    bool isCaptured() const { return pid > 0 || window != 0; }
    bool operator==(const DictationTarget &) const = default;
};

} // namespace Corvane
