#pragma once

// Reports every press of Escape (with or without modifiers, key repeats
// included) while started. start() throws EscapeKeyMonitorError (or another
// error of the platform); a second start() is no error. events() is one
// stream for the monitor's whole life.

#include "Platform/AsyncChannel.h"

#include <QCoroTask>

#include <variant>

namespace Corvane {

using EscapePress = std::monostate;

class EscapeKeyMonitor
{
public:
    virtual ~EscapeKeyMonitor() = default;
    virtual QCoro::Task<void> start() = 0;
    virtual QCoro::Task<void> stop() = 0;
    virtual AsyncChannel<EscapePress> events() = 0;
};

} // namespace Corvane
