#pragma once

#include <QCoroTask>

#include <functional>

namespace Corvane {

// Whether the keyboard of the session may be watched now (on Linux: an X11
// display with RECORD). Asked at every start, never cached.
using InputMonitoringCheck = std::function<QCoro::Task<bool>()>;

} // namespace Corvane
