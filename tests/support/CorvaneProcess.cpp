/*
 * Runs the real program as a child process with data, config, cache and state folders of its own
 * under a temporary home. start() leaves a process running and run() waits for its exit, while the
 * D-Bus helpers ask the running instance whether it has finished starting. The destructor stops
 * what was started and then looks for further processes that use the same data folder.
 * UsingProgramFolders points this process at the same folders for as long as it lives.
 */
#include "support/CorvaneProcess.h"

#include "support/RunTask.h"
#include "support/ThreadStacks.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <csignal>
#include <iostream>
#include <sys/types.h>

namespace Corvane::Testing {

namespace {

// Shared by CorvaneProcess and UsingProgramFolders, so both sides cover the same set of folders. A
// variable missing here would leave the program using the real user's folder.
const char *const xdgNames[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"};

const QString serviceName = QStringLiteral("com.norrik.Corvane");

} // namespace

CorvaneProcess::CorvaneProcess(QString program, const TempDir &home)
    : m_program(std::move(program))
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : xdgNames) {
        // Each variable gets a folder named after it, so XDG_DATA_HOME points at "xdg_data_home"
        // under the home. The folders are created before the program starts.
        const QString folder = home.filePath(QString::fromLatin1(name).toLower());
        QDir().mkpath(folder);
        environment.insert(QString::fromLatin1(name), folder);
    }
    // The program opens real windows only if a DISPLAY is inherited; otherwise Qt draws off
    // screen, so it can start without a display server.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                       environment.contains(QStringLiteral("DISPLAY")) ? QStringLiteral("xcb")
                                                                       : QStringLiteral("offscreen"));
    m_environment = environment;
}

CorvaneProcess::~CorvaneProcess()
{
    for (const auto &process : m_started) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(10'000)) {
                // The stacks have to be read before the kill, as they are gone with the process.
                // They show where the program hung on shutdown.
                std::cerr << "[ LINGERED ] the program outlived SIGTERM by 10 s\n"
                          << threadStacksOf(process->processId()).toStdString() << '\n';
                process->kill();
            }
            process->waitForFinished(5'000);
        }
    }
    // Children started by the program, or copies that detached from it, are not in m_started. They
    // inherited the data folder in their environment and are found by that.
    endProcessesUsingDataHome(dataHome());
}

QProcess *CorvaneProcess::start(const QStringList &arguments)
{
    // Held by unique_ptr, so the QProcess stays where it is when the vector grows. The returned
    // pointer is valid for as long as this object lives; the caller must not delete it.
    auto &process = m_started.emplace_back(std::make_unique<QProcess>());
    process->setProcessEnvironment(m_environment);
    process->start(m_program, arguments);
    return process.get();
}

CorvaneProcess::Finished CorvaneProcess::run(const QStringList &arguments, std::chrono::milliseconds timeout)
{
    QProcess *process = start(arguments);
    Finished finished;
    // The event loop keeps running meanwhile: the program may call back into
    // services of this process.
    if (!waitUntil([process] { return process->state() == QProcess::NotRunning; }, timeout)) {
        // After a timeout the process is ended and the Finished returned is still as it was
        // constructed, without any of the output written so far.
        process->kill();
        process->waitForFinished(5'000);
        return finished;
    }
    // A crash reports -1, since exitCode() is not meaningful then.
    finished.exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    finished.standardOutput = QString::fromUtf8(process->readAllStandardOutput());
    finished.standardError = QString::fromUtf8(process->readAllStandardError());
    return finished;
}

bool corvaneNameIsServed()
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(serviceName).value();
}

QString corvaneBootState()
{
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, QStringLiteral("/com/norrik/Corvane"),
                                                       QStringLiteral("com.norrik.Corvane.Application"),
                                                       QStringLiteral("BootState"));
    // Blocks for at most 5 seconds. An error, a timeout or a reply without a value all come back
    // as an empty string, which a caller reads as not ready yet.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5'000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().toString();
}

QString waitForSettledState(QProcess &process)
{
    QString state;
    waitUntil(
        [&] {
            // An ended process stops the wait early, so a crash at start does not cost the full
            // minute. The result is then the last state seen, which may be empty.
            if (process.state() == QProcess::NotRunning)
                return true;
            // The name is checked first because a call to a name nobody owns can make the bus
            // launch a service for it.
            state = corvaneNameIsServed() ? corvaneBootState() : QString();
            return state == QLatin1String("ready") || state.startsWith(QLatin1String("failed"));
        },
        std::chrono::seconds(60));
    return state;
}

// Lets code in this process open the same stores as the program. The old values are saved first
// and put back by the destructor, so nested objects have to end in reverse order.
UsingProgramFolders::UsingProgramFolders(const CorvaneProcess &program)
{
    for (const char *name : xdgNames) {
        m_saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        qputenv(name, program.environment().value(QString::fromLatin1(name)).toUtf8());
    }
}

UsingProgramFolders::~UsingProgramFolders()
{
    for (const auto &[name, value] : m_saved) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

} // namespace Corvane::Testing

namespace Corvane::Testing {

int endProcessesUsingDataHome(const QString &dataHome)
{
    // Without this check the marker would be just "XDG_DATA_HOME=" and would match processes that
    // have the variable set to nothing.
    if (dataHome.isEmpty())
        return 0;
    const QByteArray marker = "XDG_DATA_HOME=" + dataHome.toLocal8Bit();
    // This process is left out of the search, so it does not signal itself if its own environment
    // names the same folder.
    const qint64 self = QCoreApplication::applicationPid();
    std::vector<pid_t> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isNumber = false;
        // /proc also has folders that are not processes, such as "sys"; only names that are
        // numbers are looked at.
        const qint64 pid = entry.toLongLong(&isNumber);
        if (!isNumber || pid == self)
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!environ.open(QIODevice::ReadOnly))
            continue; // gone, or not ours to read
        // Entries in environ end with a zero byte, and a whole entry has to be equal. A data
        // folder "/tmp/a" therefore does not match a process using "/tmp/ab".
        if (environ.readAll().split('\0').contains(marker))
            found.push_back(pid_t(pid));
    }
    // All are asked to end before the wait starts, so they share the 5 seconds. Signal 0 sends
    // nothing and just tests whether the process still exists.
    for (const pid_t pid : found)
        ::kill(pid, SIGTERM);
    // Give them a moment, then end what is left.
    waitUntil([&] { return std::all_of(found.begin(), found.end(), [](pid_t pid) { return ::kill(pid, 0) != 0; }); },
              std::chrono::seconds(5));
    for (const pid_t pid : found)
        ::kill(pid, SIGKILL);
    // Counts every process found, including those that ended on SIGTERM alone.
    return int(found.size());
}

} // namespace Corvane::Testing
