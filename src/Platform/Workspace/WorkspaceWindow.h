#pragma once

#include <QString>

#include <cstdint>

namespace Corvane {

// One top-level window of the desktop as the window manager lists it.
struct WorkspaceWindow
{
    std::uint32_t id = 0;
    QString title;              // _NET_WM_NAME, else WM_NAME; empty when it has none
    std::int64_t processId = 0; // _NET_WM_PID; 0 when the window does not say
    QString classInstance;      // WM_CLASS, first part (the program's instance name)
    QString className;          // WM_CLASS, second part (the program's class)
    bool onScreen = false;      // mapped and not minimised (_NET_WM_STATE_HIDDEN)

    bool operator==(const WorkspaceWindow &) const = default;
};

} // namespace Corvane
