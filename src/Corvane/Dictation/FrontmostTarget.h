#pragma once

// The target of a dictation, captured at the press: the active top-level
// window of the X11 session, its process and its application identifier
// (the executable's name; the desktop-file id is not known from a window).
// Nothing captured (no window manager, no active window, no display): an
// empty target, to which nothing will be delivered.

#include "Integrations/TextDelivery/DictationTarget.h"

namespace Corvane {

struct FrontmostTarget
{
    static DictationTarget capture();
    // The identifier of the application a process runs (its executable's
    // file name); empty when /proc does not say.
    static QString applicationOfProcess(qint32 pid);
};

} // namespace Corvane
