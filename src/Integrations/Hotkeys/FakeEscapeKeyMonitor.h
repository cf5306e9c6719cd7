#pragma once

// Tests, previews and the demo build: no keyboard; presses come from
// simulateEscape(). start() throws the stored start error when one is set.

#include "Integrations/Hotkeys/EscapeKeyMonitor.h"

#include <exception>

namespace Corvane {

class FakeEscapeKeyMonitor final : public EscapeKeyMonitor
{
public:
    explicit FakeEscapeKeyMonitor(std::exception_ptr startError = nullptr)
        : m_startError(std::move(startError))
    {
    }
    ~FakeEscapeKeyMonitor() override { m_events.finish(); }

    QCoro::Task<void> start() override;
    QCoro::Task<void> stop() override;
    AsyncChannel<EscapePress> events() override { return m_events; }

    void simulateEscape() { m_events.send(EscapePress{}); }
    void setStartError(std::exception_ptr error) { m_startError = std::move(error); }
    bool isRunning() const { return m_isRunning; }

private:
    std::exception_ptr m_startError;
    bool m_isRunning = false;
    AsyncChannel<EscapePress> m_events;
};

} // namespace Corvane
