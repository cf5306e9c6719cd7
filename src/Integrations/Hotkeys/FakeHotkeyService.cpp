#include "Integrations/Hotkeys/FakeHotkeyService.h"

#include "Integrations/Hotkeys/HotkeyError.h"

namespace Corvane {

QCoro::Task<void> FakeHotkeyService::start(KeystrokeChord chord)
{
    ++m_startCount;
    if (m_startError)
        std::rethrow_exception(m_startError);
    if (m_isRunning)
        throw HotkeyError::alreadyRunning();
    m_activeChord = chord;
    m_isRunning = true;
    co_return;
}

QCoro::Task<void> FakeHotkeyService::stop()
{
    ++m_stopCount;
    m_isRunning = false;
    m_activeChord.reset();
    co_return;
}

} // namespace Corvane
