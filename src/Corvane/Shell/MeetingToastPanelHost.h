#pragma once

// Where the meeting toasts appear: one panel at a time, of the given size,
// in the top right corner of the screen the user works on, never taking the
// keyboard focus. The presenter decides what is shown and when.

#include <QSize>

namespace Corvane {

class MeetingToastViewModel;

class MeetingToastPanelHost
{
public:
    virtual ~MeetingToastPanelHost() = default;
    // Shows a new panel for `toast` (which stays alive until hide()).
    virtual void show(MeetingToastViewModel &toast, QSize size) = 0;
    virtual void hide() = 0;
};

} // namespace Corvane
