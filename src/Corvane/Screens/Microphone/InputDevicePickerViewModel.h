#pragma once

// The input-device picker's state: the entries (first the system default,
// whose selection value is the empty UID, then the devices in the catalog's
// order) and which one the "audio.inputDevice" setting selects. A stored UID
// that no entry carries selects nothing (index -1) and stays stored until the
// user picks an entry; choose() writes the picked entry's UID and nothing
// else writes it.
//
// Devices arrive as lists on `devices` (the audio-device catalog's change
// stream), read for as long as the view model lives.

#include "Platform/AsyncChannel.h"
#include "Platform/ViewModel/RowListModel.h"
#include "Platform/ViewModel/ViewModel.h"
#include "Recording/AudioInputDevice.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace Corvane {

class UserDefaults;

class InputDevicePickerViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the app")
    // The entries as the picker lists them: roles "uid" (empty for the system
    // default) and "title" (the device's name, " (default)" after the
    // system's current default device).
    Q_PROPERTY(Corvane::RowListModel *entries READ entries CONSTANT FINAL)
    // 0 for the system default, 1 + the device's position, -1 for none.
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged FINAL)

public:
    InputDevicePickerViewModel(AsyncChannel<std::vector<AudioInputDevice>> devices, UserDefaults &defaults,
                               QObject *parent = nullptr);

    const std::vector<AudioInputDevice> &devices() const { return m_devices; }
    RowListModel *entries() { return &m_entries; }
    int selectedIndex() const { return m_selectedIndex; }

    // Picks entry `index` (0 the system default); out-of-range indexes do nothing.
    Q_INVOKABLE void choose(int index);

    // For callers in C++: replaces the list as if the catalog had sent it.
    void setDevices(std::vector<AudioInputDevice> devices);

Q_SIGNALS:
    void devicesChanged();
    void selectedIndexChanged();

private:
    void updateSelection();

    UserDefaults &m_defaults;
    std::vector<AudioInputDevice> m_devices;
    RowListModel m_entries;
    int m_selectedIndex = 0;
};

} // namespace Corvane
