#pragma once

// Meeting toasts as frameless top-level windows that never take the
// keyboard focus (Qt::WindowDoesNotAcceptFocus, a tool window kept on top),
// shaped to the panel's card (objectName "meetingToastCard") so nothing
// around it is drawn or takes clicks, with or without a compositor:
// on X11 in the top right corner of the available area of the screen under
// the pointer, 16 px in from its edges. Wayland lets no client place its own
// windows, so there the panel goes to the top right corner of `anchor` (the
// main window) when one is given. Main thread.

#include "Corvane/Shell/MeetingToastPanelHost.h"

#include <QPointer>
#include <QWindow>

#include <memory>

class QQmlEngine;
class QQuickWindow;

namespace Corvane {

class QuickMeetingToastPanelHost : public MeetingToastPanelHost
{
public:
    // `engine` must outlive the host.
    explicit QuickMeetingToastPanelHost(QQmlEngine &engine);
    ~QuickMeetingToastPanelHost() override;

    void setAnchor(QWindow *anchor) { m_anchor = anchor; }

    void show(MeetingToastViewModel &toast, QSize size) override;
    void hide() override;

    QQuickWindow *panel() const { return m_panel.get(); }

private:
    QQmlEngine &m_engine;
    QPointer<QWindow> m_anchor;
    std::unique_ptr<QQuickWindow> m_panel;
};

} // namespace Corvane
