/*
 * Keeps the input-device list and the selected index in step with two sources, the device channel
 * and the stored device setting. A new list rebuilds the rows and then recomputes the index. A
 * choice is written to the setting first, and the index is read back from there, so a change made
 * elsewhere takes the same path.
 */
#include "Corvane/Screens/Microphone/InputDevicePickerViewModel.h"

#include "Platform/UserDefaults.h"
#include "Recording/RecordingSettings.h"

namespace Corvane {

InputDevicePickerViewModel::InputDevicePickerViewModel(AsyncChannel<std::vector<AudioInputDevice>> devices,
                                                       UserDefaults &defaults, QObject *parent)
    : ViewModel(parent)
    , m_defaults(defaults)
    , m_entries({"uid", "title"})
{
    setDevices({});
    m_defaults.onChange(RecordingSettings::inputDevice, this, [this](const QString &) { updateSelection(); });
    updateSelection();
    followEach(devices, [this](std::vector<AudioInputDevice> list) { setDevices(std::move(list)); });
}

void InputDevicePickerViewModel::setDevices(std::vector<AudioInputDevice> devices)
{
    // An unchanged list leaves the rows alone. The count test lets the constructor's empty list
    // through: it equals the empty m_devices, and without the test the system default row would be
    // missing until a device arrived.
    if (devices == m_devices && m_entries.count() > 0)
        return;
    m_devices = std::move(devices);
    std::vector<RowListModel::Row> rows;
    //% "System default"
    rows.push_back({QString(), {QString(), qtTrId("settings.microphone.device.systemDefault")}});
    for (const AudioInputDevice &device : m_devices) {
        //% " (default)"
        const QString suffix = device.isDefault ? qtTrId("settings.microphone.device.systemDefaultSuffix") : QString();
        // The prefix keeps this first field from ever matching the system default's empty one.
        rows.push_back({QStringLiteral("device:") + device.id, {device.id, device.name + suffix}});
    }
    m_entries.setRows(std::move(rows));
    Q_EMIT devicesChanged();
    updateSelection();
}

void InputDevicePickerViewModel::choose(int index)
{
    // Row 0 is the system default, so the device count is itself a valid index: with two devices,
    // 0 to 2 are accepted and 2 picks m_devices[1].
    if (index < 0 || index > int(m_devices.size()))
        return;
    m_defaults.setValue(RecordingSettings::inputDevice, index == 0 ? QString() : m_devices[std::size_t(index - 1)].id);
    updateSelection();
}

void InputDevicePickerViewModel::updateSelection()
{
    const QString uid = m_defaults.value(RecordingSettings::inputDevice);
    int index = -1;
    if (uid.isEmpty()) {
        index = 0;
    } else {
        for (std::size_t i = 0; i < m_devices.size(); ++i) {
            if (m_devices[i].id == uid) {
                index = int(i) + 1;
                break;
            }
        }
    }
    // Signals only a real change. A device that moves from position 0 to 2 in a new list takes the
    // index from 1 to 3, though the stored UID is the same.
    if (index == m_selectedIndex)
        return;
    m_selectedIndex = index;
    Q_EMIT selectedIndexChanged();
}

} // namespace Corvane

#include "moc_InputDevicePickerViewModel.cpp"
