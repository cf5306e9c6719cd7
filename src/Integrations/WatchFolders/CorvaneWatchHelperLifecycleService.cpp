/*
 * Manages the watch helper's autostart entry and can also start the helper directly. Installing
 * and removing go through the login item, whose errors are logged and passed on as this
 * component's own error type. Launching uses the executable and arguments of that same entry, so a
 * direct start and a log-in start run the same command.
 */
#include "Integrations/WatchFolders/CorvaneWatchHelperLifecycleService.h"

#include "Integrations/WatchFolders/WatchHelperError.h"
#include "Platform/LoginItems/LoginItemError.h"

#include <QProcess>

namespace Corvane {

// The item copies `m_identifier`, not the parameter, which has been moved from by then; this
// relies on `m_identifier` being declared before `m_item`.
CorvaneWatchHelperLifecycleService::CorvaneWatchHelperLifecycleService(QString helperBundleIdentifier,
                                                                       QString helperExecutable,
                                                                       QString autostartFolder)
    : m_identifier(std::move(helperBundleIdentifier))
    , m_item(LoginItem::Entry{m_identifier,
                              QStringLiteral("Corvane Watch Helper"),
                              std::move(helperExecutable),
                              {},
                              QStringLiteral("Keeps watching your folders for new recordings while Corvane is closed"),
                              std::move(autostartFolder)})
    , m_log(Logger::make(QStringLiteral("CorvaneWatchHelperLifecycle")))
{
}

void CorvaneWatchHelperLifecycleService::install()
{
    try {
        m_item.install();
    } catch (const LoginItemError &error) {
        // Only login item errors are translated, with their message kept for the caller; other
        // exceptions pass through unchanged and unlogged.
        m_log.error(u"CorvaneWatchHelper install failed (id=%1): %2", pub(m_identifier), pub(error.message()));
        throw WatchHelperError(WatchHelperErrorCode::installFailed, error.message());
    }
    m_log.info(u"CorvaneWatchHelper installed as an autostart entry (id=%1).", pub(m_identifier));
}

void CorvaneWatchHelperLifecycleService::uninstall()
{
    try {
        m_item.uninstall();
    } catch (const LoginItemError &error) {
        m_log.error(u"CorvaneWatchHelper uninstall failed (id=%1): %2", pub(m_identifier), pub(error.message()));
        throw WatchHelperError(WatchHelperErrorCode::uninstallFailed, error.message());
    }
    m_log.info(u"CorvaneWatchHelper autostart entry removed (id=%1).", pub(m_identifier));
}

bool CorvaneWatchHelperLifecycleService::launch() const
{
    const LoginItem::Entry &entry = m_item.entry();
    // Does not check whether the entry is installed. The result tells only whether the process
    // could be started, not whether it keeps running, and a failure is returned rather than
    // thrown.
    if (!QProcess::startDetached(entry.executable, entry.arguments)) {
        m_log.error(u"CorvaneWatchHelper could not be started (id=%1): %2", pub(m_identifier), priv(entry.executable));
        return false;
    }
    m_log.info(u"CorvaneWatchHelper started to watch while Corvane is closed (id=%1).", pub(m_identifier));
    return true;
}

} // namespace Corvane
