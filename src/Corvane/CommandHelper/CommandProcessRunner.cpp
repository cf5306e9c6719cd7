#include "CommandProcessRunner.h"

#include "Platform/Logging/Logger.h"
#include "Platform/SignalWait.h"

#include <QCoroProcess>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <csignal>
#include <set>

#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

namespace Corvane {

namespace {

const Logger &runnerLog()
{
    static const auto log = Logger::make(QStringLiteral("CommandProcessRunner"));
    return log;
}

bool isInside(const QString &path, const QString &root)
{
    return path == root || path.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
}

// Appends what the channel has, keeping at most the cap.
void capture(QProcess &process, QProcess::ProcessChannel channel, QByteArray &into)
{
    process.setReadChannel(channel);
    const QByteArray chunk = process.readAll();
    const qsizetype room = CommandProcessRunner::maxCaptureBytes - into.size();
    if (room > 0)
        into += chunk.left(room);
}

// Ends a command: its process group, and the process itself in case it has
// not made its own group yet (it is killed between fork and setsid).
void killCommand(qint64 pid)
{
    if (pid <= 0)
        return;
    ::kill(-pid_t(pid), SIGKILL);
    ::kill(pid_t(pid), SIGKILL);
}

// The processes of the commands running now. A process is listed before it
// is started, so a helper told to exit before it heard that the start
// succeeded still finds (and kills) it.
std::set<const QProcess *> &runningProcesses()
{
    static std::set<const QProcess *> processes;
    return processes;
}

// Keeps a process listed while its command runs.
class RunningProcess
{
public:
    explicit RunningProcess(const QProcess &process)
        : m_process(&process)
    {
        runningProcesses().insert(m_process);
    }
    ~RunningProcess() { runningProcesses().erase(m_process); }
    RunningProcess(const RunningProcess &) = delete;
    RunningProcess &operator=(const RunningProcess &) = delete;

private:
    const QProcess *m_process;
};

// Waits for the process to end, or until `limit` has passed. The wait goes in
// slices: a single timer would cut a long limit to 32 bits of milliseconds
// (a 49.7-day limit would end after a second).
QCoro::Task<bool> waitForFinished(QProcess &process, std::chrono::nanoseconds limit)
{
    constexpr std::chrono::milliseconds slice = std::chrono::hours(1);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left <= std::chrono::milliseconds(0))
            co_return process.state() == QProcess::NotRunning;
        auto waiting = qCoro(process).waitForFinished(std::min(left, slice));
        if (co_await std::move(waiting))
            co_return true;
        if (process.state() == QProcess::NotRunning)
            co_return true;
    }
}

// Starts the process and waits until it runs or has failed to start. A
// program the system refuses to run (a text file without "#!", a script
// whose interpreter is missing) is reported through errorOccurred, never
// through started, so both are awaited: the answer comes at once instead
// of after the whole start wait.
QCoro::Task<bool> startProcess(QProcess &process, std::chrono::milliseconds timeout)
{
    SignalWait settled;
    settled.watch(&process, &QProcess::started);
    settled.watch(&process, &QProcess::errorOccurred,
                  [](QProcess::ProcessError error) { return error == QProcess::FailedToStart; });
    process.start(QIODevice::ReadWrite);
    const QDeadlineTimer deadline(timeout);
    while (process.state() == QProcess::Starting && !deadline.hasExpired()) {
        auto waiting = settled.wait(std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 1)));
        co_await std::move(waiting);
    }
    co_return process.state() == QProcess::Running;
}

HelperCommandResponse failed(HelperCommandFailure failure)
{
    return HelperCommandFailed{std::move(failure)};
}

} // namespace

void CommandProcessRunner::killAll()
{
    for (const QProcess *process : runningProcesses())
        killCommand(process->processId());
}

QString CommandProcessRunner::resolveExecutable(const QString &executablePath)
{
    if (executablePath.isEmpty())
        return {};
    const QString program = executablePath.contains(QLatin1Char('/')) ? executablePath
                                                                      : QStandardPaths::findExecutable(executablePath);
    const QFileInfo info(program);
    if (program.isEmpty() || !info.isAbsolute() || !info.isFile() || !info.isExecutable())
        return {};
    return info.absoluteFilePath();
}

std::optional<HelperCommandFailure> CommandProcessRunner::refusal(const HelperCommandRequest &request)
{
    const QString workingReal = QFileInfo(request.workingDirectoryPath).canonicalFilePath();
    const QString vaultReal = QFileInfo(request.vaultRootPath).canonicalFilePath();
    const QString homeReal = QFileInfo(QDir::homePath()).canonicalFilePath();
    const bool inVault = !workingReal.isEmpty() && !vaultReal.isEmpty() && isInside(workingReal, vaultReal);
    const bool isHome = !workingReal.isEmpty() && workingReal == homeReal;
    if (!(inVault || isHome) || !QFileInfo(workingReal).isDir())
        return WorkingDirectoryOutsideVault{request.workingDirectoryPath, request.vaultRootPath};
    if (resolveExecutable(request.executablePath).isEmpty())
        return ExecutableUnavailable{request.executablePath};
    // Checked before anything is built from it: the helper serves one
    // request at a time on its event loop, and no program could be started
    // with more anyway (the kernel caps what a new program receives).
    qsizetype environmentBytes = 0;
    for (auto it = request.environment.cbegin(); it != request.environment.cend(); ++it)
        environmentBytes += it.key().size() + it.value().size() + 2;
    if (request.environment.size() > maxEnvironmentVariables || environmentBytes > maxEnvironmentBytes)
        return HelperInfrastructureFailed{
            QStringLiteral("the command's environment of %1 variables (%2 characters) is over the limit of %3 "
                           "variables and %4 characters")
                .arg(request.environment.size())
                .arg(environmentBytes)
                .arg(maxEnvironmentVariables)
                .arg(maxEnvironmentBytes)};
    return std::nullopt;
}

QCoro::Task<HelperCommandResponse> CommandProcessRunner::run(HelperCommandRequest request, CancellationToken token)
{
    if (auto refused = refusal(request))
        co_return failed(std::move(*refused));

    QProcess process;
    process.setProgram(resolveExecutable(request.executablePath));
    process.setArguments(request.arguments);
    process.setWorkingDirectory(QFileInfo(request.workingDirectoryPath).canonicalFilePath());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (auto it = request.environment.cbegin(); it != request.environment.cend(); ++it)
        environment.insert(it.key(), it.value());
    process.setProcessEnvironment(environment);
    // Its own session and process group, so the whole group can be ended;
    // and it dies with the helper, even one that is killed outright.
    process.setChildProcessModifier([] {
        ::setsid();
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });

    QByteArray out;
    QByteArray err;
    QObject::connect(&process, &QProcess::readyReadStandardOutput,
                     [&] { capture(process, QProcess::StandardOutput, out); });
    QObject::connect(&process, &QProcess::readyReadStandardError,
                     [&] { capture(process, QProcess::StandardError, err); });

    QElapsedTimer clock;
    clock.start();
    const RunningProcess listed(process);
    auto starting = startProcess(process, std::chrono::seconds(30));
    const bool started = co_await std::move(starting);
    if (!started) {
        const QString reason = process.error() == QProcess::FailedToStart
                                   ? process.errorString()
                                   : QStringLiteral("the program did not start within 30 s");
        runnerLog().error(u"spawn failed: %1", pub(reason));
        co_return failed(SpawnFailed{reason});
    }

    // The process id is read when it is used: once the process has been
    // reaped it is 0, never an id the system may have handed on.
    bool cancelled = false;
    const auto onCancel = token.onCancelled([&process, &cancelled] {
        QMetaObject::invokeMethod(
            &process,
            [&process, &cancelled] {
                cancelled = true;
                killCommand(process.processId());
            },
            Qt::QueuedConnection);
    });

    if (request.stdinBytes)
        process.write(*request.stdinBytes);
    process.closeWriteChannel();

    // Far beyond any real limit (about 292 years) the clock arithmetic would
    // overflow; such a limit is no limit.
    constexpr quint64 maxLimit = quint64(std::chrono::nanoseconds(std::chrono::hours(24 * 365 * 100)).count());
    const auto limit = std::chrono::nanoseconds(qint64(std::min(request.timeoutNanoseconds, maxLimit)));
    auto waiting = waitForFinished(process, std::max<std::chrono::nanoseconds>(limit, std::chrono::milliseconds(1)));
    const bool finished = co_await std::move(waiting);
    if (!finished || cancelled) {
        killCommand(process.processId());
        auto reaping = qCoro(process).waitForFinished(std::chrono::seconds(10));
        co_await std::move(reaping);
        if (cancelled)
            co_return failed(HelperInfrastructureFailed{QStringLiteral("cancelled: the app closed the connection")});
        runnerLog().info(u"Command timed out after %1 ms; its process group was killed",
                         qint64(std::chrono::duration_cast<std::chrono::milliseconds>(limit).count()));
        co_return failed(HelperTimedOut{});
    }
    capture(process, QProcess::StandardOutput, out);
    capture(process, QProcess::StandardError, err);
    const qint32 exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    co_return HelperCommandSuccess{out, err, exitCode, quint64(clock.nsecsElapsed())};
}

} // namespace Corvane
