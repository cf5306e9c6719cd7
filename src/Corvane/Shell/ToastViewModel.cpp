/*
 * Holds the flag that says whether the toast is presented and a single-shot timer that clears it.
 * Changes go through setPresented(), which signals just the real ones.
 */
#include "Corvane/Shell/ToastViewModel.h"

namespace Corvane {

ToastViewModel::ToastViewModel(QObject *parent)
    : ViewModel(parent)
{
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_hideTimer, &QTimer::timeout, this, [this] { setPresented(false); });
}

void ToastViewModel::present()
{
    setPresented(true);
}

void ToastViewModel::hide()
{
    m_hideTimer.stop();
    setPresented(false);
}

void ToastViewModel::scheduleHide(std::chrono::milliseconds delay)
{
    // Starting a running timer restarts it, so the latest delay counts.
    m_hideTimer.start(delay);
}

void ToastViewModel::cancelHide()
{
    m_hideTimer.stop();
}

void ToastViewModel::setPresented(bool presented)
{
    if (m_isPresented == presented)
        return;
    m_isPresented = presented;
    Q_EMIT isPresentedChanged();
}

} // namespace Corvane

#include "moc_ToastViewModel.cpp"
