#pragma once

// The processes a test program owns, found by a mark: a variable in the
// environment of every process it starts, which everything those start in
// turn inherits (a bus's activated services, the helpers of the program under
// test). When the object goes, every marked process is ended. When the test
// program dies first (a crash, or ctest's SIGKILL at the time-out, which its
// children outlive), a guardian process forked at the start ends them and
// removes the owner's folder; it runs outside the test program's process
// tree, which CTest kills whole at a time-out. The processes spawn() starts are also
// terminated when the thread that started them ends (PR_SET_PDEATHSIG).
//
//   auto owned = MarkedProcesses::start(folder, &reason); // while single-threaded
//   auto xvfb = owned->spawn({"Xvfb", "-displayfd", "3"}, log, env, &readyFd, &reason);

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include <sys/types.h>

namespace Corvane::Testing {

class MarkedProcesses
{
public:
    // The environment variable that carries the mark.
    static constexpr const char *markName = "CORVANE_TEST_OWNER";

    // Marks this process's environment and forks the guardian, which also
    // removes `folder` (when given) once the processes are gone. Call it
    // before the process starts a thread: the guardian is a fork of it.
    static std::unique_ptr<MarkedProcesses> start(const QString &folder, QString *reason);
    // Ends every marked process (endAll), then lets the guardian go.
    ~MarkedProcesses();
    MarkedProcesses(const MarkedProcesses &) = delete;
    MarkedProcesses &operator=(const MarkedProcesses &) = delete;

    // Starts `arguments` (a program on PATH and its arguments) with
    // `environment` (the mark is added), standard input from /dev/null and
    // its output appended to `logPath`. With `readyFd`, the program's file
    // descriptor 3 is the write end of a pipe whose read end *readyFd gets
    // (closed on exec): a server writes there once it accepts clients.
    std::optional<pid_t> spawn(const QStringList &arguments, const QString &logPath,
                               const QProcessEnvironment &environment, int *readyFd, QString *reason);
    // Whether a process spawn() started still runs (a finished one is reaped).
    bool isRunning(pid_t child);
    // Terminates every marked process, then kills those still there after `grace`.
    void endAll(std::chrono::milliseconds grace);

    // The processes that carry `mark` ("NAME=value") in their environment.
    static std::vector<pid_t> processesWith(const QByteArray &mark);

private:
    MarkedProcesses() = default;
    void reapChildren();

    QByteArray m_mark;
    int m_guardianPipe = -1;
    int m_guardianDone = -1;
    std::vector<pid_t> m_children;
};

} // namespace Corvane::Testing
