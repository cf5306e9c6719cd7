/*
 * Tracks one window's visibility through its signals and an event filter, all leading to
 * reconsider(), which works out the state afresh and signals only when it differs. Several
 * triggers for one change therefore cause a single signal.
 */
#include "Corvane/DesignSystem/StudioWindowOnScreen.h"

#include <QEvent>
#include <QWindow>

namespace Corvane {

StudioWindowOnScreen *StudioWindowOnScreen::of(QWindow *window)
{
    if (!window)
        return nullptr;
    // The watch is found again as a direct child of the window, so no separate registry is needed.
    if (auto *watch = window->findChild<StudioWindowOnScreen *>(QString(), Qt::FindDirectChildrenOnly))
        return watch;
    return new StudioWindowOnScreen(window);
}

StudioWindowOnScreen::StudioWindowOnScreen(QWindow *window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
    connect(window, &QWindow::visibleChanged, this, &StudioWindowOnScreen::reconsider);
    connect(window, &QWindow::windowStateChanged, this, &StudioWindowOnScreen::reconsider);
    reconsider();
}

bool StudioWindowOnScreen::eventFilter(QObject *watched, QEvent *event)
{
    // The window has taken the new exposure (or visibility) in already and
    // has not drawn for it yet.
    if (watched == m_window && (event->type() == QEvent::Expose || event->type() == QEvent::Show
                                || event->type() == QEvent::Hide || event->type() == QEvent::WindowStateChange))
        reconsider();
    // The event is only observed here; the base class lets it go on to the window.
    return QObject::eventFilter(watched, event);
}

void StudioWindowOnScreen::reconsider()
{
    if (!m_window)
        return;
    const bool visible = m_window->isVisible();
    // Once set, this stays set, and it tells a hidden window from one not shown yet.
    m_wasShown = m_wasShown || visible;
    const bool onScreen = visible ? m_window->isExposed() && !m_window->windowStates().testFlag(Qt::WindowMinimized)
                                  : !m_wasShown;
    if (onScreen == m_onScreen)
        return;
    // Stored before the signal, so a handler that asks isOnScreen() gets the new state.
    m_onScreen = onScreen;
    Q_EMIT onScreenChanged(onScreen);
}

} // namespace Corvane

#include "moc_StudioWindowOnScreen.cpp"
