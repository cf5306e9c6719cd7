#pragma once

// Window titles of a meeting application or browser, read from the X11
// display: the window manager's client windows that belong to the bundle id
// (by WM_CLASS, else by the window's process through the meeting table).
// The display is opened on first use and again after it was lost; without
// one (no X11, a Wayland-only session) every read yields no titles and
// unavailableReason() says why.

#include "Platform/Logging/Logger.h"
#include "Platform/Workspace/ProcessTable.h"
#include "Recording/Meetings/MeetingWindowTitleReader.h"

#include <memory>
#include <optional>

namespace Corvane {

class X11Connection;

class RealMeetingWindowTitleReader final : public MeetingWindowTitleReader
{
public:
    // `onScreenWindowsOnly` leaves out unmapped and minimised windows.
    explicit RealMeetingWindowTitleReader(bool onScreenWindowsOnly, QString display = {},
                                          ProcessTable processes = ProcessTable());
    ~RealMeetingWindowTitleReader() override;

    QCoro::Task<QStringList> readTitles(const QString &bundleID) override;
    QStringList titlesNow(const QString &bundleID);

    // Why titles cannot be read, or nothing when they can.
    std::optional<QString> unavailableReason();

private:
    X11Connection *connection();

    bool m_onScreenOnly;
    QString m_display;
    ProcessTable m_processes;
    std::unique_ptr<X11Connection> m_connection;
    QString m_lastFailure;
    Logger m_log;
};

} // namespace Corvane
