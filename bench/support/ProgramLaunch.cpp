/*
 * Starts a program, times the lines it prints, sends it keys through xdotool and stops it at the
 * end. One clock runs from just before the start, and waitForLine() reads its times from it. The
 * waiting methods take the program's output from the same pipe and append it to m_output, so a
 * line that one of them has read can't be found by a later waitForLine().
 */
#include "ProgramLaunch.h"

#include <QFile>
#include <QThread>

namespace Corvane::Bench {

ProgramLaunch::ProgramLaunch(const QString &program, const QStringList &arguments,
                             const QProcessEnvironment &environment)
{
    m_process.setProcessEnvironment(environment);
    // Merged, so that a mark is found whether the program writes it to standard output or standard
    // error.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Started before the process, so that launching it is part of every time measured.
    m_clock.start();
    m_process.start(program, arguments);
    m_process.waitForStarted(30'000);
}

ProgramLaunch::~ProgramLaunch()
{
    // Lets a key press still under way end before the program it is aimed at is stopped.
    m_keys.waitForFinished(10'000);
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // The program gets ten seconds to close by itself before it is killed.
    if (!m_process.waitForFinished(10'000)) {
        m_process.kill();
        m_process.waitForFinished(5'000);
    }
}

std::optional<double> ProgramLaunch::waitForLine(const QString &mark, std::chrono::milliseconds timeout)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < timeout.count()) {
        // An ended program may have left output behind, so the search gives up only once nothing
        // is buffered.
        if (m_process.state() == QProcess::NotRunning && !m_process.bytesAvailable())
            return std::nullopt;
        // Line by line, so that the time is taken when the mark arrives.
        while (m_process.canReadLine()) {
            const QString line = QString::fromLocal8Bit(m_process.readLine());
            m_output += line;
            if (line.contains(mark))
                return double(m_clock.nsecsElapsed()) / 1e6;
        }
        // This wait also lets QProcess take in output and notice the program's end without an
        // event loop. It is short so that the timeout is checked often.
        m_process.waitForReadyRead(50);
    }
    return std::nullopt;
}

// Idle means that the process's tick count has not changed for `quiet`; any change starts that
// span again. Returns nothing to tell idleness from a timeout or an ended program.
void ProgramLaunch::waitUntilIdle(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout)
{
    QElapsedTimer clock;
    clock.start();
    qint64 ticks = processorTicks(m_process.processId());
    QElapsedTimer still;
    still.start();
    while (clock.elapsed() < timeout.count() && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(100);
        // Keeps the output collected while waiting, though without looking for marks.
        m_output += QString::fromLocal8Bit(m_process.readAll());
        const qint64 now = processorTicks(m_process.processId());
        if (now != ticks) {
            ticks = now;
            still.restart();
        } else if (still.elapsed() >= quiet.count()) {
            return;
        }
    }
}

// With no window named, the first visible one that xdotool finds for the process is used; nullopt
// means there was none. An earlier key press must finish first, because m_keys runs one command at
// a time.
std::optional<double> ProgramLaunch::pressKeys(const QString &keys, const QString &window)
{
    QString target = window;
    if (target.isEmpty()) {
        QProcess search;
        search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                 QStringLiteral("--pid"), QString::number(m_process.processId())});
        search.waitForFinished(10'000);
        const QStringList windows =
            QString::fromLatin1(search.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        if (windows.isEmpty())
            return std::nullopt;
        target = windows.first();
    }
    // The focus first, so that the time counts from the keys alone.
    QProcess focus;
    focus.start(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), target});
    focus.waitForFinished(10'000);
    // Not waited for: the caller may be timing the line the keys bring,
    // and reads what the program writes meanwhile.
    m_keys.waitForFinished(10'000);
    // Taken before xdotool starts, so its own start-up counts in any time measured from this
    // value.
    const double pressed = elapsedMs();
    m_keys.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
    return pressed;
}

bool ProgramLaunch::quitWithKeys(const QString &keys, std::chrono::milliseconds timeout, const QString &window)
{
    // Tests whether a time came back, not its value: nullopt means no window to send the keys to.
    if (!pressKeys(keys, window))
        return false;
    m_keys.waitForFinished(10'000);
    m_output += QString::fromLocal8Bit(m_process.readAll());
    if (!m_process.waitForFinished(int(timeout.count())))
        return false;
    m_output += QString::fromLocal8Bit(m_process.readAll());
    // True for any exit code as long as the program ended without crashing.
    return m_process.exitStatus() == QProcess::NormalExit;
}

void ProgramLaunch::leaveAlone(std::chrono::milliseconds duration)
{
    QElapsedTimer clock;
    clock.start();
    // Returns early if the program ends, and keeps reading so that its output lands in m_output.
    while (clock.elapsed() < duration.count() && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(100);
        m_output += QString::fromLocal8Bit(m_process.readAll());
    }
}

// User plus system time of the process so far, in clock ticks, or -1 when it can't be read, a
// value no real count takes.
qint64 processorTicks(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Cutting at the last parenthesis copes with a name that holds one itself: "12 (a) b) S 1"
    // leaves "S 1", so the state is always the first field.
    const QByteArray text = file.readAll();
    // The fields after the name (which may hold spaces) in parentheses.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // utime and stime are fields 14 and 15 of the line, 12 and 13 here.
    return fields.size() > 13 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
}

} // namespace Corvane::Bench
