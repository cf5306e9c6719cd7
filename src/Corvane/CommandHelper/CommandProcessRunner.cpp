#include "CommandProcessRunner.h"

#include "Platform/Logging/Logger.h"

#include <QCoroProcess>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <csignal>
#include <set>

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

void killGroup(qint64 pid)
{
    if (pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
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

// Process groups of the commands running now.
std::set<qint64> &runningGroups()
{
    static std::set<qint64> groups;
    return groups;
}

// Keeps a group listed while its command runs.
class RunningGroup
{
public:
    explicit RunningGroup(qint64 pid)
        : m_pid(pid)
    {
        runningGroups().insert(pid);
    }
    ~RunningGroup() { runningGroups().erase(m_pid); }
    RunningGroup(const RunningGroup &) = delete;
    RunningGroup &operator=(const RunningGroup &) = delete;

private:
    qint64 m_pid;
};

HelperCommandResponse failed(HelperCommandFailure failure)
{
    return HelperCommandFailed{std::move(failure)};
}

} // namespace

void CommandProcessRunner::killAll()
{
    for (const qint64 pid : runningGroups())
        killGroup(pid);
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
    // Its own session and process group, so the whole group can be ended.
    process.setChildProcessModifier([] { ::setsid(); });

    QByteArray out;
    QByteArray err;
    QObject::connect(&process, &QProcess::readyReadStandardOutput,
                     [&] { capture(process, QProcess::StandardOutput, out); });
    QObject::connect(&process, &QProcess::readyReadStandardError,
                     [&] { capture(process, QProcess::StandardError, err); });

    QElapsedTimer clock;
    clock.start();
    auto starting = qCoro(process).start(QIODevice::ReadWrite, std::chrono::seconds(30));
    const bool started = co_await std::move(starting);
    if (!started) {
        const QString reason = process.errorString();
        runnerLog().error(u"spawn failed: %1", pub(reason));
        co_return failed(SpawnFailed{reason});
    }
    const qint64 pid = process.processId();
    const RunningGroup listed(pid);

    bool cancelled = false;
    const auto onCancel = token.onCancelled([&process, &cancelled, pid] {
        QMetaObject::invokeMethod(
            &process,
            [&cancelled, pid] {
                cancelled = true;
                killGroup(pid);
            },
            Qt::QueuedConnection);
    });

    if (request.stdinBytes)
        process.write(*request.stdinBytes);
    process.closeWriteChannel();

    const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::nanoseconds(qint64(std::min<quint64>(request.timeoutNanoseconds, quint64(INT64_MAX)))));
    auto waiting = qCoro(process).waitForFinished(std::max(limit, std::chrono::milliseconds(1)));
    const bool finished = co_await std::move(waiting);
    if (!finished || cancelled) {
        killGroup(pid);
        auto reaping = qCoro(process).waitForFinished(std::chrono::seconds(10));
        co_await std::move(reaping);
        if (cancelled)
            co_return failed(HelperInfrastructureFailed{QStringLiteral("cancelled: the app closed the connection")});
        runnerLog().info(u"Command timed out after %1 ms; its process group was killed", qint64(limit.count()));
        co_return failed(HelperTimedOut{});
    }
    capture(process, QProcess::StandardOutput, out);
    capture(process, QProcess::StandardError, err);
    const qint32 exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    co_return HelperCommandSuccess{out, err, exitCode, quint64(clock.nsecsElapsed())};
}

} // namespace Corvane
