#pragma once

// What every thread of a running process is doing, for a test whose wait for
// that process gave up (a program that does not end when asked, a helper that
// never answers): each thread's name and kernel state, then its stack as gdb
// reads it when gdb is installed. Read before the test kills the process, it
// shows what the process waits for; the process goes on afterwards.
//
//   if (!ended)
//       ADD_FAILURE() << "still running:\n" << threadStacksOf(pid).toStdString();

#include <QString>

namespace Corvane::Testing {

// Empty when the process is gone.
QString threadStacksOf(qint64 pid);

} // namespace Corvane::Testing
