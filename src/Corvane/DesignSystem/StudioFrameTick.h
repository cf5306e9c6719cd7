#pragma once

// A clock for what moves on a screen at a few steps a second (a level meter,
// a scrolling level history, a pulsing dot): every tick of one interval
// comes from one shared timer, so all that such ticks move changes in the
// same frame and the window draws once per tick. An Animation instead asks
// for every frame the display can show, and the whole window is drawn each
// time (on a software rasteriser that is most of a core). The shared timer
// runs only while some tick of its interval runs. A tick in a window that
// is minimised (or shown but not exposed) does not trigger until the window
// shows again: nothing it would move can be seen, and the recording or the
// captions it follows go on. GUI thread.
//
//   StudioFrameTick { running: meter.visible; onTriggered: meter.sample() }

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace Corvane {

class StudioFrameTick : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ isRunning WRITE setRunning NOTIFY runningChanged FINAL)
    Q_PROPERTY(int interval READ interval WRITE setInterval NOTIFY intervalChanged FINAL)

public:
    // 20 ticks a second: what a level meter needs, a third of a display's frames.
    static constexpr int defaultInterval = 50;

    explicit StudioFrameTick(QObject *parent = nullptr);
    ~StudioFrameTick() override;

    bool isRunning() const { return m_running; }
    void setRunning(bool running);
    int interval() const { return m_interval; }
    void setInterval(int milliseconds);

    // How many shared timers run now (one per interval in use), for tests.
    static int runningTimers();

Q_SIGNALS:
    void runningChanged();
    void intervalChanged();
    void triggered();

private:
    void join();
    void leave();

    bool m_running = false;
    int m_interval = defaultInterval;
};

} // namespace Corvane
