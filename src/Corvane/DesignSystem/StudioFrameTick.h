#pragma once

// A clock for what moves on a screen at a few steps a second (a level meter,
// a scrolling level history, a pulsing dot): every tick of one interval
// comes from one shared timer, so all that such ticks move changes in the
// same frame and the window draws once per tick. An Animation instead asks
// for every frame the display can show, and the whole window is drawn each
// time (on a software rasteriser that is most of a core). The shared timer
// runs only while some tick of its interval ticks. A tick in a window that
// cannot be seen (minimised, hidden to the tray, shown but not exposed;
// StudioWindowOnScreen) rests and lets go of the timer: nothing it would
// move can be seen, and the recording or the captions it follows go on.
// When the window shows again every running tick in it triggers at once,
// before the window draws, so that the first frame is in step (a clock
// reads the time it is), and then goes on with the others. A tick outside
// any window (a view model's, a test's item) always ticks. GUI thread.
//
//   StudioFrameTick { running: meter.visible; onTriggered: meter.sample() }

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
class QQuickWindow;

namespace Corvane {

class StudioFrameTick : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ isRunning WRITE setRunning NOTIFY runningChanged FINAL)
    Q_PROPERTY(int interval READ interval WRITE setInterval NOTIFY intervalChanged FINAL)
    // Running and where it can be seen: it triggers now.
    Q_PROPERTY(bool ticking READ isTicking NOTIFY tickingChanged FINAL)

public:
    // 20 ticks a second: what a level meter needs, a third of a display's frames.
    static constexpr int defaultInterval = 50;

    explicit StudioFrameTick(QObject *parent = nullptr);
    ~StudioFrameTick() override;

    bool isRunning() const { return m_running; }
    void setRunning(bool running);
    int interval() const { return m_interval; }
    void setInterval(int milliseconds);
    bool isTicking() const { return m_ticking; }

    // How many shared timers run now (one per interval in use), for tests.
    static int runningTimers();

Q_SIGNALS:
    void runningChanged();
    void intervalChanged();
    void tickingChanged();
    void triggered();

private:
    // Follows the window of the item it belongs to while it runs.
    void follow();
    void unfollow();
    void followWindow(QQuickWindow *window);
    // Ticks or rests as running and the window say; `caughtUp`: the window
    // has just come on screen.
    void reconsider(bool caughtUp = false);
    void join();
    void leave();

    bool m_running = false;
    bool m_ticking = false;
    int m_interval = defaultInterval;
    QPointer<QQuickItem> m_item;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_itemWindow;
    QMetaObject::Connection m_windowOnScreen;
};

} // namespace Corvane
