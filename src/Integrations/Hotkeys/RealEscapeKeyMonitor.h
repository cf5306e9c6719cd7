#pragma once

// The Escape monitor over a listen-only X11 key tap: every press of Escape,
// whatever modifiers are held and key repeats included, yields one element.
// The input-monitoring check runs at every start; a start while running does
// nothing.

#include "Integrations/Hotkeys/EscapeKeyMonitor.h"
#include "Integrations/Hotkeys/InputMonitoringCheck.h"
#include "Platform/Logging/Logger.h"

#include <QObject>

#include <memory>

namespace Corvane {

class X11KeyTap;

class RealEscapeKeyMonitor final : public QObject, public EscapeKeyMonitor
{
    Q_OBJECT

public:
    explicit RealEscapeKeyMonitor(InputMonitoringCheck inputMonitoringGranted, QObject *parent = nullptr);
    ~RealEscapeKeyMonitor() override;

    QCoro::Task<void> start() override;
    QCoro::Task<void> stop() override;
    AsyncChannel<EscapePress> events() override { return m_events; }

private:
    InputMonitoringCheck m_inputMonitoringGranted;
    AsyncChannel<EscapePress> m_events;
    std::unique_ptr<X11KeyTap> m_tap;
    bool m_starting = false;
    Logger m_log;
};

} // namespace Corvane
