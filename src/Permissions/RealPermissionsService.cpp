#include "Permissions/RealPermissionsService.h"

#include "Permissions/ActiveWindowWatcher.h"
#include "Permissions/CapabilityProbes.h"
#include "Permissions/PermissionsError.h"
#include "Permissions/PermissionsSettings.h"
#include "Platform/Logging/Logger.h"
#include "Platform/UserDefaults.h"
#include "Platform/Worker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QDBusConnection>
#include <QProcess>
#include <QTimer>

namespace Corvane {

namespace {

const Logger &permissionsLog()
{
    static const Logger logger = Logger::make(QStringLiteral("Permissions"));
    return logger;
}

PermissionStatus grantedIf(bool usable)
{
    return usable ? PermissionStatus::granted : PermissionStatus::denied;
}

// A probe on a worker thread: they block on sockets and D-Bus.
QCoro::Task<bool> probe(bool (*check)())
{
    auto job = [check] { return check(); };
    auto work = runOnWorker(std::move(job));
    co_return co_await std::move(work);
}

} // namespace

RealPermissionsService::Desktop RealPermissionsService::Desktop::system()
{
    Desktop desktop;
    desktop.open = [](const QUrl &url) {
        return QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
    };
    desktop.launchNewInstance = [] {
        const QString program = QCoreApplication::applicationFilePath();
        if (!QProcess::startDetached(program, QCoreApplication::arguments().mid(1)))
            throw PermissionsError(PermissionsError::Code::relaunchFailed,
                                   QStringLiteral("could not start %1").arg(program));
    };
    desktop.quit = [] { QCoreApplication::quit(); };
    return desktop;
}

RealPermissionsService::RealPermissionsService(UserDefaults &defaults, Desktop desktop, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_desktop(std::move(desktop))
{
}

RealPermissionsService::~RealPermissionsService()
{
    if (m_watching)
        QDBusConnection::sessionBus().disconnect(
            QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"), this,
            SLOT(onAccessibilityPropertiesChanged(QString, QVariantMap, QStringList)));
}

QCoro::Task<PermissionStatus> RealPermissionsService::status(PermissionKind kind)
{
    PermissionStatus result = PermissionStatus::notDetermined;
    switch (kind) {
    case PermissionKind::microphone: {
        auto check = probe(&CapabilityProbes::microphoneAvailable);
        result = grantedIf(co_await std::move(check));
        break;
    }
    case PermissionKind::screenRecording: {
        auto read = readScreenRecordingStatus();
        result = co_await std::move(read);
        break;
    }
    case PermissionKind::contacts:
        result = folderStatus(PermissionsSettings::contactsFolder);
        break;
    case PermissionKind::calendar:
        result = folderStatus(PermissionsSettings::calendarFolder);
        break;
    case PermissionKind::accessibility: {
        auto check = probe(&CapabilityProbes::accessibilityEnabled);
        result = grantedIf(co_await std::move(check));
        break;
    }
    case PermissionKind::inputMonitoring: {
        auto check = probe(&CapabilityProbes::x11InputAvailable);
        result = grantedIf(co_await std::move(check));
        break;
    }
    }
    permissionsLog().debug(u"status(%1) -> %2", pub(caseName(kind)), pub(caseName(result)));
    co_return result;
}

QCoro::Task<PermissionStatus> RealPermissionsService::request(PermissionKind kind)
{
    switch (kind) {
    case PermissionKind::screenRecording:
        // Stored before the probe: a probe that fails still leaves later
        // status reads probing.
        m_defaults.setValue(PermissionsSettings::screenRecordingEverRequested, true);
        m_defaults.sync();
        break;
    case PermissionKind::accessibility: {
        auto enable = probe(&CapabilityProbes::enableAccessibility);
        co_await std::move(enable);
        break;
    }
    default:
        break; // nothing to ask: the status is the answer
    }
    auto read = status(kind);
    const PermissionStatus result = co_await std::move(read);
    permissionsLog().debug(u"request(%1) -> %2", pub(caseName(kind)), pub(caseName(result)));
    co_return result;
}

QCoro::Task<PermissionStatus> RealPermissionsService::readScreenRecordingStatus()
{
    if (!m_defaults.value(PermissionsSettings::screenRecordingEverRequested)) {
        permissionsLog().debug(
            u"readScreenRecordingStatus — everRequested=false; returning .notDetermined without probe");
        co_return PermissionStatus::notDetermined;
    }
    auto check = probe(&CapabilityProbes::systemAudioCapturable);
    if (co_await std::move(check))
        co_return PermissionStatus::granted;
    permissionsLog().debug(u"readScreenRecordingStatus — %1; everRequested=true → .denied",
                           pub(QStringLiteral("the default output's monitor cannot be recorded")));
    co_return PermissionStatus::denied;
}

PermissionStatus RealPermissionsService::folderStatus(const SettingKey<QString> &key) const
{
    const QString folder = m_defaults.value(key);
    if (folder.isEmpty())
        return PermissionStatus::notDetermined;
    return grantedIf(CapabilityProbes::folderReadable(folder));
}

QString RealPermissionsService::helpPage()
{
    // Installed beside the program (share/corvane/help from its bin folder);
    // a program run from its build folder reads the sources' copy.
    const QString installed = QDir::cleanPath(QCoreApplication::applicationDirPath()
                                              + QStringLiteral("/../share/corvane/help/permissions.html"));
    if (QFileInfo(installed).isFile())
        return installed;
#ifdef CORVANE_HELP_SOURCE_DIR
    const QString sources = QStringLiteral(CORVANE_HELP_SOURCE_DIR "/permissions.html");
    if (QFileInfo(sources).isFile())
        return sources;
#endif
    return {};
}

QUrl RealPermissionsService::settingsLocation(PermissionKind kind)
{
    const QString page = helpPage();
    if (page.isEmpty())
        return {};
    QUrl url = QUrl::fromLocalFile(page);
    url.setFragment(caseName(kind));
    return url;
}

void RealPermissionsService::openSystemSettings(PermissionKind kind)
{
    const QUrl url = settingsLocation(kind);
    if (!url.isValid()) {
        permissionsLog().error(u"openSystemSettings(for: %1) — the help on permissions is not installed",
                               pub(caseName(kind)));
        return;
    }
    if (!m_desktop.open(url))
        permissionsLog().error(u"openSystemSettings(for: %1) — nothing opened %2", pub(caseName(kind)),
                               pub(url.toString()));
}

void RealPermissionsService::quitAndReopen()
{
    QTimer::singleShot(0, this, [this] {
        try {
            m_desktop.launchNewInstance();
        } catch (const PermissionsError &error) {
            permissionsLog().error(u"quitAndReopen — launch of %1 failed: %2",
                                   priv(QCoreApplication::applicationFilePath()), pub(error.message()));
            return;
        }
        QTimer::singleShot(500, this, [this] { m_desktop.quit(); });
    });
}

AsyncChannel<bool> RealPermissionsService::accessibilityTrustChanges()
{
    if (!m_watching) {
        m_watching = true;
        QDBusConnection::sessionBus().connect(
            QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"), this,
            SLOT(onAccessibilityPropertiesChanged(QString, QVariantMap, QStringList)));
        m_activeWindow = std::make_unique<ActiveWindowWatcher>();
        connect(m_activeWindow.get(), &ActiveWindowWatcher::activeWindowChanged, this,
                &RealPermissionsService::publishTrust);
    }
    return m_trust.subscribe();
}

void RealPermissionsService::onAccessibilityPropertiesChanged(const QString &interfaceName, const QVariantMap &,
                                                              const QStringList &)
{
    if (interfaceName == QLatin1String("org.a11y.Status"))
        publishTrust();
}

void RealPermissionsService::publishTrust()
{
    m_trust.send(CapabilityProbes::accessibilityEnabled());
}

PermissionStatus RealPermissionsService::accessibilityStatus(bool prompt)
{
    if (prompt)
        CapabilityProbes::enableAccessibility();
    return grantedIf(CapabilityProbes::accessibilityEnabled());
}

PermissionStatus RealPermissionsService::inputMonitoringStatus(bool)
{
    return grantedIf(CapabilityProbes::x11InputAvailable());
}

} // namespace Corvane

#include "moc_RealPermissionsService.cpp"
