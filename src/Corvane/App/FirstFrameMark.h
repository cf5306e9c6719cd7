#pragma once

// Writes one debug line (category "com.norrik.Corvane.Startup") when a window
// first puts on screen a frame in which an item of a given object name is
// visible: "First frame showing <name>" (after "Placed <name> at x,y wxh",
// its place in the window then), and again each time the window is
// closed and shown again (opening a window a second time is measured to
// that line). Start-up is measured to
// the frame a person sees the library in, not to when the services were
// built; the line costs a walk of the item tree per frame until it is
// written, and nothing when the category is off.
//
//   FirstFrameMark mark(*window, QStringLiteral("homeRecents"));
//
// A driver names more items in CORVANE_FRAME_MARKS (object names, comma
// separated), so that it clicks nothing before it is on the screen; every
// window of the program marks those.

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include <atomic>

class QQuickItem;
class QQuickWindow;

namespace Corvane {

class FirstFrameMark : public QObject
{
    Q_OBJECT

public:
    FirstFrameMark(QQuickWindow &window, QString objectName, QObject *parent = nullptr);
    ~FirstFrameMark() override;

    // The object names a driver asked for in CORVANE_FRAME_MARKS.
    static QStringList requestedNames();

private:
    void start();
    void checkScene();
    void frameShown();
    void stop();

    QPointer<QQuickWindow> m_window;
    QString m_objectName;
    // Set while the scene is synchronised (the GUI thread waits), read when
    // the frame is swapped (on the render thread where there is one).
    std::atomic<bool> m_shownInScene{false};
    // The item's place in the window (written before m_shownInScene is set).
    QRect m_place;
    std::atomic<bool> m_done{false};
    QMetaObject::Connection m_sync;
    QMetaObject::Connection m_swap;
};

} // namespace Corvane
