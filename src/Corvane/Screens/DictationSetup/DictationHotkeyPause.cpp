#include "Corvane/Screens/DictationSetup/DictationHotkeyPause.h"

#include "Platform/Logging/Logger.h"

namespace Corvane {

struct DictationHotkeyPause::State
{
    Dictation dictation;
    int holders = 0;
    bool paused = false;
    bool wasRunning = false;
    bool settling = false;
    Logger log = Logger::make(QStringLiteral("DictationSetup.TryItOut"));

    bool wantsPause() const { return holders != 0; }
};

DictationHotkeyPause::DictationHotkeyPause(Dictation dictation)
    : m_state(std::make_shared<State>())
{
    m_state->dictation = std::move(dictation);
}

DictationHotkeyPause::~DictationHotkeyPause()
{
    m_state->holders = 0;
    if (!m_state->settling)
        settle(m_state); // runs on after the pause is gone when it has to wait
}

QCoro::Task<void> DictationHotkeyPause::hold(Holder holder)
{
    m_state->holders |= int(holder);
    auto settling = settle(m_state);
    co_await std::move(settling);
}

QCoro::Task<void> DictationHotkeyPause::release(Holder holder)
{
    m_state->holders &= ~int(holder);
    auto settling = settle(m_state);
    co_await std::move(settling);
}

bool DictationHotkeyPause::isHeld(Holder holder) const
{
    return (m_state->holders & int(holder)) != 0;
}

bool DictationHotkeyPause::isPaused() const
{
    return m_state->paused;
}

QCoro::Task<void> DictationHotkeyPause::settle(std::shared_ptr<State> state)
{
    if (state->settling)
        co_return;
    const Dictation &dictation = state->dictation;
    if (!dictation.stop || !dictation.start)
        co_return;
    state->settling = true;
    while (state->wantsPause() != state->paused) {
        if (state->wantsPause()) {
            state->wasRunning = !dictation.isRunning || dictation.isRunning();
            state->paused = true;
            if (state->wasRunning) {
                try {
                    auto stopping = dictation.stop();
                    co_await std::move(stopping);
                    state->log.info(u"Paused runtime HotkeyServiceCoordinator for Try It Out.");
                } catch (const std::exception &error) {
                    state->log.error(u"Pausing hotkey dictation failed: %1", pub(QString::fromUtf8(error.what())));
                }
            }
        } else {
            state->paused = false;
            if (state->wasRunning) {
                try {
                    auto starting = dictation.start();
                    co_await std::move(starting);
                    state->log.info(u"Resumed runtime HotkeyServiceCoordinator after Try It Out.");
                } catch (const std::exception &error) {
                    state->log.error(u"Resuming hotkey dictation failed: %1", pub(QString::fromUtf8(error.what())));
                }
            }
        }
    }
    state->settling = false;
}

} // namespace Corvane
