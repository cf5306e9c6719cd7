/*
 * Reduces the boot's states to three phases and a failure message for QML. Each state change runs
 * update, which signals only when one of the two differs.
 */
#include "Corvane/App/Windows/StartupViewModel.h"

#include "Corvane/App/AppBoot.h"

namespace Corvane {

StartupViewModel::StartupViewModel(AppBoot &boot, QObject *parent)
    : ViewModel(parent)
    , m_boot(boot)
{
    connect(&m_boot, &AppBoot::stateChanged, this, &StartupViewModel::update);
    // Picks up a boot that changed state before this object was connected.
    update();
}

void StartupViewModel::retry()
{
    m_boot.start();
}

void StartupViewModel::update()
{
    Phase phase = Phase::Starting;
    QString message;
    switch (m_boot.state()) {
    case AppBoot::State::idle:
    case AppBoot::State::booting:
        break;
    case AppBoot::State::ready:
        phase = Phase::Ready;
        break;
    case AppBoot::State::failed:
        phase = Phase::Failed;
        message = m_boot.errorMessage();
        break;
    }
    // Going from idle to booting stays Starting with no message, so nothing is signalled.
    if (phase == m_phase && message == m_failureMessage)
        return;
    m_phase = phase;
    m_failureMessage = message;
    Q_EMIT phaseChanged();
}

} // namespace Corvane

#include "moc_StartupViewModel.cpp"
