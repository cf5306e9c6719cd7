#pragma once

// A desktop of the test program's own, so that tests which drive the desktop
// the way a person does (focus, the active window, keys typed, sound played
// and recorded) run side by side without meeting: an X server (Xvfb, on a
// display number it picks itself) with a window manager, a PulseAudio server
// with a null sink "out" as the default output, and a D-Bus session bus on
// which an unlocked Secret Service starts when first called. start() points
// this process's environment (DISPLAY, PULSE_SERVER, DBUS_SESSION_BUS_ADDRESS,
// XDG_RUNTIME_DIR) at them, so that everything started after it, the program
// under test included, uses them.
//
// Everything the desktop runs, and everything those processes start, is
// owned by the test program (MarkedProcesses): it ends when the object goes
// or, when the test program is killed or crashes, right after.
//
// TestMain starts one before the application when the test asks for it
// (CORVANE_TEST_DESKTOP=own, set by CMake for the tests that take the
// "desktop-session" resource).

#include "support/MarkedProcesses.h"

#include <QString>

#include <memory>

namespace Corvane::Testing {

class PrivateDesktop
{
public:
    // Whether this test program asked for a desktop of its own (and is not
    // just listing its tests).
    static bool isAsked(int argc, char **argv);
    // Call before the process starts a thread. Null (with the reason and
    // what the servers logged) when part of it does not start.
    static std::unique_ptr<PrivateDesktop> start(QString *reason);
    // Ends every process of the desktop: call it once this process has
    // closed its own connections to the display.
    ~PrivateDesktop();
    PrivateDesktop(const PrivateDesktop &) = delete;
    PrivateDesktop &operator=(const PrivateDesktop &) = delete;

    QString display() const { return m_display; }

private:
    PrivateDesktop() = default;
    bool startBus(QString *reason);
    bool startSound(QString *reason);
    bool startDisplay(int *ready, QString *reason);
    // Waits for the X server's display number and points DISPLAY at it.
    bool takeDisplay(int displayReady, QString *reason);
    bool startWindowManager(QString *reason);
    QString logTail(const QString &name) const;

    QString m_folder;
    QString m_display;
    std::unique_ptr<MarkedProcesses> m_processes;
};

} // namespace Corvane::Testing
