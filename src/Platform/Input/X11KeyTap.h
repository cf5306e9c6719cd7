#pragma once

// A listen-only tap on every key press and release of the X11 session,
// through the RECORD extension: the events are copied to us, never consumed,
// delayed or changed, so the focused application still gets every key.
// Recording runs on a connection and thread of its own; keyEvent is emitted
// on the thread that made the tap (its event loop must run).
//
// start() throws InputError (no display, no RECORD extension, refused
// context); a second start() while running does nothing. stop() ends the
// recording and waits for its thread; harmless when not running.

#include "Platform/Input/X11KeyEvent.h"

#include <QObject>

#include <memory>

namespace Corvane {

class X11KeyTap : public QObject
{
    Q_OBJECT

public:
    explicit X11KeyTap(QObject *parent = nullptr);
    ~X11KeyTap() override;

    void start();
    void stop();
    bool isRunning() const;

Q_SIGNALS:
    void keyEvent(const Corvane::X11KeyEvent &event);

private:
    struct Recording;
    std::unique_ptr<Recording> m_recording;
};

} // namespace Corvane
