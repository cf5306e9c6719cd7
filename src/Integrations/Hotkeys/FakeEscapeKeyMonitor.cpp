#include "Integrations/Hotkeys/FakeEscapeKeyMonitor.h"

namespace Corvane {

QCoro::Task<void> FakeEscapeKeyMonitor::start()
{
    if (m_startError)
        std::rethrow_exception(m_startError);
    m_isRunning = true;
    co_return;
}

QCoro::Task<void> FakeEscapeKeyMonitor::stop()
{
    m_isRunning = false;
    co_return;
}

} // namespace Corvane
