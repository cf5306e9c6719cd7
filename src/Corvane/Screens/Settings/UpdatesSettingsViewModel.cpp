#include "Corvane/Screens/Settings/UpdatesSettingsViewModel.h"

#include "Corvane/App/AppSettings.h"
#include "Platform/UserDefaults.h"

namespace Corvane {

UpdatesSettingsViewModel::UpdatesSettingsViewModel(Dependencies dependencies, QObject *parent)
    : ViewModel(parent)
    , m_defaults(dependencies.defaults)
    , m_checkNow(std::move(dependencies.checkNow))
    , m_log(Logger::make(QStringLiteral("UpdatesSettings")))
{
    if (!hasUpdater())
        return;
    m_automaticallyChecks = m_defaults.value(AppSettings::updatesAutomaticChecks);
    // Delivered on this object's thread and ended with it; never written back.
    m_defaults.onChange(AppSettings::updatesAutomaticChecks, this, [this](bool enabled) { store(enabled); });
}

void UpdatesSettingsViewModel::setAutomaticallyChecks(bool enabled)
{
    if (hasUpdater())
        m_defaults.setValue(AppSettings::updatesAutomaticChecks, enabled);
    store(enabled);
    m_log.info(u"automaticallyChecksForUpdates set to %1", pub(enabled ? 1 : 0));
}

void UpdatesSettingsViewModel::checkForUpdatesNow()
{
    if (!hasUpdater()) {
        m_log.error(u"checkForUpdatesNow called on a nil-updater VM (likely preview / .demo() path).");
        return;
    }
    m_log.info(u"Update check handed to the update checker.");
    run(m_checkNow, [] {});
}

void UpdatesSettingsViewModel::store(bool enabled)
{
    if (enabled == m_automaticallyChecks)
        return;
    m_automaticallyChecks = enabled;
    Q_EMIT automaticallyChecksForUpdatesChanged();
}

} // namespace Corvane
