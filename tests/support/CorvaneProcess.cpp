#include "support/CorvaneProcess.h"

#include "support/RunTask.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>

namespace Corvane::Testing {

namespace {

const char *const xdgNames[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"};

const QString serviceName = QStringLiteral("com.norrik.Corvane");

} // namespace

CorvaneProcess::CorvaneProcess(QString program, const TempDir &home)
    : m_program(std::move(program))
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : xdgNames) {
        const QString folder = home.filePath(QString::fromLatin1(name).toLower());
        QDir().mkpath(folder);
        environment.insert(QString::fromLatin1(name), folder);
    }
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
            if (!process->waitForFinished(10'000))
                process->kill();
            process->waitForFinished(5'000);
        }
    }
}

QProcess *CorvaneProcess::start(const QStringList &arguments)
{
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
        process->kill();
        process->waitForFinished(5'000);
        return finished;
    }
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
            if (process.state() == QProcess::NotRunning)
                return true;
            state = corvaneNameIsServed() ? corvaneBootState() : QString();
            return state == QLatin1String("ready") || state.startsWith(QLatin1String("failed"));
        },
        std::chrono::seconds(60));
    return state;
}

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
