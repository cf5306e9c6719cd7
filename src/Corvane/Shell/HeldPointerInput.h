#pragma once

// A window's mouse input held back while what it is aimed at is still being
// made, and given to the window again, in order and at the same window
// coordinates, once a frame has been laid out and drawn after it: a view
// finished at once only gets its layout (positions, a list's rows) in the
// next polish pass (and what a grown layout pushes down, in the pass after),
// and a press delivered before that would reach whatever happens to lie
// under the pointer in the half-made view: the input waits until the window
// has drawn its frames and stopped. Once a press is
// held, the moves, releases and double-clicks after it are held with it, so
// the window sees them as they came. Keys are not held.
//
// One per window (forWindow() makes it a child of the window). GUI thread.
//
//   if (HeldPointerInput::forWindow(window)->hold(*event))
//       return true; // the window gets it after the next frame

#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <optional>

class QMouseEvent;
class QPointingDevice;
class QQuickWindow;

namespace Corvane {

class HeldPointerInput : public QObject
{
    Q_OBJECT

public:
    static HeldPointerInput *forWindow(QQuickWindow *window);

    // Takes `event` (a mouse press or double-click) and what follows it until
    // the frame; false for other input, or while held input is being given
    // back (the window then takes it as it is).
    bool hold(const QEvent &event);
    bool isHolding() const { return !m_held.isEmpty(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit HeldPointerInput(QQuickWindow *window);

    // What a mouse event said, to make the same event again: an event's
    // points are shared with the device's, so a copy would read the later
    // events' state by the time it is given back.
    struct MouseInput
    {
        QEvent::Type type;
        QPointF position;
        QPointF globalPosition;
        Qt::MouseButton button;
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers modifiers;
        QPointer<const QPointingDevice> device;
        quint64 timestamp;
    };

    static std::optional<MouseInput> mouseInput(const QEvent &event);
    void frameDrawn();
    void giveBack();

    QPointer<QQuickWindow> m_window;
    QList<MouseInput> m_held;
    QTimer m_giveBackAnyway;
    QTimer m_quiet; // no new frame for a while after the last one
    std::atomic<bool> m_polished = false; // a frame polished since the input was held
    bool m_givingBack = false;
    int m_framesWaited = 0;
};

} // namespace Corvane
