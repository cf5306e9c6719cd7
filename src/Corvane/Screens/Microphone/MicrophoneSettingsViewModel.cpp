/*
 * Joins microphone permission, device choice and level metering for one settings pane. With a
 * Pulse context the constructor makes a catalog that feeds the picker and a meter whose signals
 * are passed on as the pane's own; without one both stay null. The picker and the meter don't call
 * each other: the picker writes the device setting, and the change handler here points the meter
 * at it. Permission results arrive through run() callbacks and end in setStatus().
 */
#include "Corvane/Screens/Microphone/MicrophoneSettingsViewModel.h"

#include "Permissions/PermissionsService.h"
#include "Platform/UserDefaults.h"
#include "Recording/AudioDeviceCatalog.h"
#include "Recording/InputLevelMeter.h"
#include "Recording/RecordingSettings.h"

namespace Corvane {

namespace {

// How often the pane's own catalog looks for plugged or removed devices.
constexpr std::chrono::seconds kSettingsDevicePollInterval(2);

} // namespace

MicrophoneSettingsViewModel::MicrophoneSettingsViewModel(PermissionsService &permissions,
                                                         std::shared_ptr<PulseContext> pulse, UserDefaults &defaults,
                                                         QObject *parent)
    : ViewModel(parent)
    , m_permissions(permissions)
    , m_defaults(defaults)
    , m_log(Logger::make(QStringLiteral("MicrophoneSettingsViewModel")))
{
    AsyncChannel<std::vector<AudioInputDevice>> devices;
    if (pulse) {
        m_catalog = std::make_unique<AudioDeviceCatalog>(pulse, kSettingsDevicePollInterval);
        devices = m_catalog->changes();
        m_meter = std::make_unique<InputLevelMeter>(pulse);
        connect(m_meter.get(), &InputLevelMeter::levelChanged, this, &MicrophoneSettingsViewModel::levelChanged);
        connect(m_meter.get(), &InputLevelMeter::activeChanged, this, &MicrophoneSettingsViewModel::levelActiveChanged);
    } else {
        devices.finish(); // no server: only the system default is offered
    }
    // Made in both cases, and only after the branch, which decides whether its channel carries the
    // catalog's lists or is already finished.
    m_picker = std::make_unique<InputDevicePickerViewModel>(devices, m_defaults);
    m_defaults.onChange(RecordingSettings::inputDevice, this, [this](const QString &) { measureSelection(); });
    // The change handler covers later choices only, so the stored device has to be measured once
    // here.
    measureSelection();
    refreshStatus();
}

MicrophoneSettingsViewModel::~MicrophoneSettingsViewModel()
{
    // The meter's last signals (silence, inactive) must not reach a view
    // model that is half gone.
    if (m_meter) {
        m_meter->disconnect(this);
        m_meter.reset();
    }
}

double MicrophoneSettingsViewModel::level() const
{
    // Without a meter the level reads as silence, so callers need no check of their own.
    return m_meter ? m_meter->level() : 0.0;
}

bool MicrophoneSettingsViewModel::isLevelActive() const
{
    return m_meter && m_meter->isActive();
}

MicrophoneSettingsViewModel::Status MicrophoneSettingsViewModel::statusOf(PermissionStatus status)
{
    switch (status) {
    case PermissionStatus::notDetermined:
        return NotDetermined;
    case PermissionStatus::granted:
        return Granted;
    case PermissionStatus::denied:
        return Denied;
    case PermissionStatus::restartRequired:
        return RestartRequired;
    }
    // Reached only by a value outside the four cases, which then reads as not yet determined.
    return NotDetermined;
}

void MicrophoneSettingsViewModel::refreshStatus()
{
    // The task holds a reference to the permissions service, not to this view model; only the
    // result callback touches members.
    run([&permissions = m_permissions] { return permissions.status(PermissionKind::microphone); },
        [this](PermissionStatus status) {
            setStatus(status);
            // Tested outside setStatus(), which returns early on an equal status, so this result
            // is logged on every refresh and not just the first.
            if (status == PermissionStatus::restartRequired)
                m_log.error(u"microphone status resolved to .restartRequired — unexpected; rendering as .denied");
        });
}

void MicrophoneSettingsViewModel::requestPermission()
{
    run([&permissions = m_permissions] { return permissions.request(PermissionKind::microphone); },
        [this](PermissionStatus status) {
            setStatus(status);
            m_log.debug(u"requestPermission resolved to %1", pub(caseName(status)));
        });
}

void MicrophoneSettingsViewModel::openSystemSettings()
{
    m_permissions.openSystemSettings(PermissionKind::microphone);
}

void MicrophoneSettingsViewModel::setStatus(PermissionStatus status)
{
    // Compares the mapped value with the stored one, so a request that ends in the status already
    // shown emits nothing.
    const Status next = statusOf(status);
    if (next == m_status)
        return;
    m_status = next;
    Q_EMIT statusChanged();
}

void MicrophoneSettingsViewModel::measureSelection()
{
    if (!m_meter)
        return;
    // The empty UID is the server's default input, which the meter opens too.
    const QString uid = m_defaults.value(RecordingSettings::inputDevice);
    // Both tests matter. A meter already running on this source is left undisturbed, while one
    // that names the same source but is inactive is told to watch it again.
    if (m_meter->isActive() && m_meter->sourceName() == uid)
        return;
    m_log.debug(u"Measuring input %1", pub(uid.isEmpty() ? QStringLiteral("(system default)") : uid));
    m_meter->watch(uid);
}

} // namespace Corvane

#include "moc_MicrophoneSettingsViewModel.cpp"
