#pragma once

// Tests, previews and the demo build: no keyboard; events come from emit().
// start() throws the stored start error when one is set, alreadyRunning
// while running, and otherwise remembers the chord.

#include "Integrations/Hotkeys/HotkeyService.h"

#include <exception>
#include <optional>

namespace Corvane {

class FakeHotkeyService final : public HotkeyService
{
public:
    explicit FakeHotkeyService(std::exception_ptr startError = nullptr)
        : m_startError(std::move(startError))
    {
    }
    ~FakeHotkeyService() override { m_events.finish(); }

    QCoro::Task<void> start(KeystrokeChord chord) override;
    QCoro::Task<void> stop() override;
    AsyncChannel<HotkeyEvent> events() override { return m_events; }

    void emit(const HotkeyEvent &event) { m_events.send(event); }
    void setStartError(std::exception_ptr error) { m_startError = std::move(error); }
    const std::optional<KeystrokeChord> &activeChord() const { return m_activeChord; }
    bool isRunning() const { return m_isRunning; }
    int startCount() const { return m_startCount; }
    int stopCount() const { return m_stopCount; }

private:
    std::exception_ptr m_startError;
    std::optional<KeystrokeChord> m_activeChord;
    bool m_isRunning = false;
    int m_startCount = 0;
    int m_stopCount = 0;
    AsyncChannel<HotkeyEvent> m_events;
};

} // namespace Corvane
