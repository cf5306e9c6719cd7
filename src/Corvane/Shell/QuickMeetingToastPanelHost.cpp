/*
 * Builds a QML panel window for one toast at a time, places it and takes it down again. show()
 * first removes the panel already up, then creates the component, hands the window to m_panel, and
 * sets flags, size, shape and position before making it visible. hide() empties m_panel at once
 * but leaves the deletion to the event loop.
 */
#include "Corvane/Shell/QuickMeetingToastPanelHost.h"

#include "Corvane/Shell/MeetingToastViewModel.h"
#include "Corvane/Shell/WindowShape.h"
#include "Platform/Logging/Logger.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>

namespace Corvane {

namespace {

constexpr int edgeInset = 16;

QScreen *screenUnderPointer()
{
    // The pointer may lie on no screen, and then the primary screen is used; that can be null too,
    // so the caller checks the result.
    if (QScreen *screen = QGuiApplication::screenAt(QCursor::pos()))
        return screen;
    return QGuiApplication::primaryScreen();
}

// Only the card belongs to the window: the space around it stays see-through
// on a desktop without a compositor (where a transparent fill shows black),
// and clicks there reach what lies below.
void clipToCard(QQuickWindow &window)
{
    WindowShape::clipToItems(window, {QStringLiteral("meetingToastCard")});
}

} // namespace

QuickMeetingToastPanelHost::QuickMeetingToastPanelHost(QQmlEngine &engine)
    : m_engine(engine)
{
}

QuickMeetingToastPanelHost::~QuickMeetingToastPanelHost()
{
    hide();
}

void QuickMeetingToastPanelHost::show(MeetingToastViewModel &toast, QSize size)
{
    hide();
    QQmlComponent component(&m_engine);
    component.setData("import Corvane.Shell\nMeetingToastPanel {}\n", QUrl());
    std::unique_ptr<QObject> made(
        component.createWithInitialProperties({{QStringLiteral("toast"), QVariant::fromValue(&toast)}}));
    auto *window = qobject_cast<QQuickWindow *>(made.get());
    // On this path `made` still owns whatever was created and deletes it. The earlier panel is
    // already gone, so a failure leaves no toast on screen.
    if (!window) {
        Logger::make(QStringLiteral("MeetingToastPresenter"))
            .error(u"The toast panel cannot be made: %1", pub(component.errorString()));
        return;
    }
    // Released only once the cast has succeeded, so the window has one owner throughout.
    made.release();
    m_panel.reset(window);
    window->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint);
    window->resize(size);
    clipToCard(*window);

    QRect area;
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && m_anchor)
        area = m_anchor->geometry();
    else if (QScreen *screen = screenUnderPointer())
        area = screen->availableGeometry();
    // QRect::right() is left + width - 1, hence the + 1. An area of 1920 × 1040 at 0,0 and a panel
    // 360 wide give x = 1919 + 1 - 360 - 16 = 1544 and y = 16.
    if (area.isValid())
        window->setPosition(area.right() + 1 - size.width() - edgeInset, area.top() + edgeInset);
    if (m_anchor && area == m_anchor->geometry())
        window->setTransientParent(m_anchor);
    window->setVisible(true);
}

void QuickMeetingToastPanelHost::hide()
{
    if (!m_panel)
        return;
    m_panel->setVisible(false);
    // deleteLater() lets a hide() called from the panel's own event handling return before the
    // window is destroyed.
    m_panel.release()->deleteLater();
}

} // namespace Corvane
