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

    // Every record in `log`, with the frames of `program` symbolised.
    static QStringList read(const QString &log, const QString &program);
};

} // namespace Corvane::Testing
