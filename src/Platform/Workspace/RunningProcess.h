#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace Corvane {

// One process of the machine as /proc shows it to us.
struct RunningProcess
{
    std::int64_t processId = 0;
    QString executable;    // the program file (empty when /proc hides it)
    QStringList arguments; // the command line, the program first
    QString desktopFileId; // how the desktop launched it, without ".desktop"; empty when unknown
    QString applicationId; // the desktop-file id, else the executable's file name
    QString display;       // the desktop it was started on: DISPLAY, else WAYLAND_DISPLAY; empty when unknown

    // The program's file name: of the executable, else of the first argument.
    QString executableName() const;

    bool operator==(const RunningProcess &) const = default;
};

} // namespace Corvane
