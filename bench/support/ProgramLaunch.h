#pragma once

// One launch of a program as a person starts it: a fresh process, timed from
// the start until it writes a line holding `mark` (on either output), which
// the program writes when the frame a person waits for is on screen.
//
//   ProgramLaunch launch(program, {}, environment);
//   const std::optional<double> ms = launch.waitForLine("First frame showing homeRecents");

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace Corvane::Bench {

class ProgramLaunch
{
public:
    ProgramLaunch(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment);
    // Terminates the program (killed if it does not end within 10 s).
    ~ProgramLaunch();
    ProgramLaunch(const ProgramLaunch &) = delete;
    ProgramLaunch &operator=(const ProgramLaunch &) = delete;

    // Milliseconds from the start to the line, or nothing when the program
    // ended or did not write it in time.
    std::optional<double> waitForLine(const QString &mark,
                                      std::chrono::milliseconds timeout = std::chrono::seconds(60));
    // Waits until the program has used no processor time for `quiet` (the
    // work it started after its first frame is done), at most `timeout`.
    void waitUntilIdle(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout);
    // Quits the program as a person does, pressing `keys` in its window
    // (xdotool; in `window` when one is named), and waits until it has
    // ended; false when it has not within `timeout` (the destructor then
    // terminates it).
    bool quitWithKeys(const QString &keys, std::chrono::milliseconds timeout, const QString &window = {});
    // Presses `keys` in `window` (an X window id; the program's first mapped
    // window when empty) once the window has the keyboard, as a person
    // does. Milliseconds from the start to the moment the keys went out;
    // nothing when there is no window.
    std::optional<double> pressKeys(const QString &keys, const QString &window = {});
    // Leaves the program alone for `duration`, reading what it writes.
    void leaveAlone(std::chrono::milliseconds duration);
    double elapsedMs() const { return double(m_clock.nsecsElapsed()) / 1e6; }
    qint64 processId() const { return m_process.processId(); }
    QString output() const { return m_output; }

private:
    QProcess m_process;
    // The last keys pressed (xdotool).
    QProcess m_keys;
    QElapsedTimer m_clock;
    QString m_output;
};

// The processor time (user and system) that process `pid` used so far, in
// clock ticks of /proc/PID/stat.
qint64 processorTicks(qint64 pid);

} // namespace Corvane::Bench
