#pragma once

// Reports presses and releases of one keystroke chord anywhere in the
// session. start() throws HotkeyError (alreadyRunning while watching,
// inputMonitoringNotGranted when the keyboard cannot be watched); stop()
// removes the watch and is harmless without one. events() is one stream for
// the service's whole life, across any number of start/stop cycles.

#include "Integrations/Hotkeys/HotkeyEvent.h"
#include "Platform/AsyncChannel.h"

#include <QCoroTask>

namespace Corvane {

class HotkeyService
{
public:
    virtual ~HotkeyService() = default;
    virtual QCoro::Task<void> start(KeystrokeChord chord) = 0;
    virtual QCoro::Task<void> stop() = 0;
    virtual AsyncChannel<HotkeyEvent> events() = 0;
};

} // namespace Corvane
