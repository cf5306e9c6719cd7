#pragma once

// The hotkey service over a listen-only X11 key tap: the tap is installed at
// start() and removed at stop(); the chord is matched by HotkeyChordMatcher
// on the thread that made the service. The input-monitoring check runs at
// every start; a start that arrives while another is still checking fails
// with alreadyRunning, so there is never more than one tap.

#include "Integrations/Hotkeys/HotkeyChordMatcher.h"
#include "Integrations/Hotkeys/HotkeyService.h"
#include "Integrations/Hotkeys/InputMonitoringCheck.h"
#include "Platform/Logging/Logger.h"

#include <QObject>

#include <memory>
#include <optional>

namespace Corvane {

class X11KeyTap;

class RealHotkeyService final : public QObject, public HotkeyService
{
    Q_OBJECT

public:
    explicit RealHotkeyService(InputMonitoringCheck inputMonitoringGranted, QObject *parent = nullptr);
    ~RealHotkeyService() override;

    QCoro::Task<void> start(KeystrokeChord chord) override;
    QCoro::Task<void> stop() override;
    AsyncChannel<HotkeyEvent> events() override { return m_events; }

private:
    InputMonitoringCheck m_inputMonitoringGranted;
    AsyncChannel<HotkeyEvent> m_events;
    std::unique_ptr<X11KeyTap> m_tap;
    std::optional<HotkeyChordMatcher> m_matcher;
    bool m_starting = false;
    Logger m_log;
};

} // namespace Corvane
