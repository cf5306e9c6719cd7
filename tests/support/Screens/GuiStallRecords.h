#pragma once

// The records the program's stall watchdog writes into its log (the program
// runs with CORVANE_GUI_STALL_MS, see ScreenProgram), read back by the
// program-test kit: each record as written, its frames in the program itself
// named with their function, file and line.

#include <QString>
#include <QStringList>

namespace Corvane::Testing {

class GuiStallRecords
{
public:
    // The threshold the kit asks the program to watch for.
    static constexpr int thresholdMilliseconds = 100;
    // The wall-clock one (CORVANE_GUI_BLOCKED_MS): a GUI thread away from its
    // event loop this long is waiting on something, or the machine is very
    // busy; its records are shown, never a verdict.
    static constexpr int blockedMilliseconds = 3000;

    // Every stall record in `log`, with the frames of `program` symbolised.
    static QStringList read(const QString &log, const QString &program);
    // Every block record, the same way.
    static QStringList readBlocked(const QString &log, const QString &program);
};

} // namespace Corvane::Testing
