#include "Integrations/LocalAICommands/CommandHelperLifecycleService.h"

#include "Platform/Logging/Logger.h"

#include <QLocalSocket>
#include <QProcess>

namespace Corvane {

namespace {

const Logger &lifecycleLog()
{
    static const auto log = Logger::make(QStringLiteral("CommandHelperLifecycle"));
    return log;
}

} // namespace

CommandHelperLifecycleService::CommandHelperLifecycleService(QString helperExecutable, QString socketPath,
                                                             QString autostartFolder)
    : m_item(LoginItem::Entry{loginItemID,
                              QStringLiteral("Corvane command helper"),
                              std::move(helperExecutable),
                              {},
                              QStringLiteral("Runs Corvane's local AI commands"),
                              std::move(autostartFolder)})
    , m_socketPath(std::move(socketPath))
{
}

LoginItem::Status CommandHelperLifecycleService::status() const
{
    return m_item.status();
}

bool CommandHelperLifecycleService::isEnabled() const
{
    return status() == LoginItem::Status::enabled;
}

bool CommandHelperLifecycleService::isRunning() const
{
    QLocalSocket probe;
    probe.connectToServer(m_socketPath);
    const bool running = probe.waitForConnected(500);
    probe.abort();
    return running;
}

void CommandHelperLifecycleService::install()
{
    try {
        m_item.install();
    } catch (const std::exception &error) {
        lifecycleLog().error(u"Command helper install failed: %1", pub(QString::fromUtf8(error.what())));
        throw;
    }
    lifecycleLog().info(u"Command helper installed as a login item.");
    if (isRunning())
        return;
    // The helper outlives the application: it must not hold the
    // application's terminal or output pipes open.
    QProcess helper;
    helper.setProgram(m_item.entry().executable);
    helper.setStandardInputFile(QProcess::nullDevice());
    helper.setStandardOutputFile(QProcess::nullDevice());
    helper.setStandardErrorFile(QProcess::nullDevice());
    if (!helper.startDetached())
        lifecycleLog().error(u"Command helper could not be started: %1", priv(m_item.entry().executable));
}

void CommandHelperLifecycleService::uninstall()
{
    try {
        m_item.uninstall();
    } catch (const std::exception &error) {
        lifecycleLog().error(u"Command helper uninstall failed: %1", pub(QString::fromUtf8(error.what())));
        throw;
    }
    lifecycleLog().info(u"Command helper uninstalled.");
}

} // namespace Corvane
