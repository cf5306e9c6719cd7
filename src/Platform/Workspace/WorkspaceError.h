#pragma once

#include "Platform/ComponentError.h"

namespace Corvane {

// Why the desktop's windows cannot be read: no X11 display (none configured,
// a Wayland session without XWayland, or a display that refuses us).
enum class WorkspaceErrorCode { displayUnavailable };

using WorkspaceError = ComponentError<WorkspaceErrorCode>;

} // namespace Corvane
