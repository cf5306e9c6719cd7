import QtQuick
import QtQuick.Controls
import Corvane.DesignSystem

// The microphone picker: "System default" first (the empty UID), then the
// devices in the catalog's order, the current default one with a suffix.
// Picking an entry writes it through the view model; a stored device that is
// not connected leaves nothing selected.
ComboBox {
    id: picker

    required property InputDevicePickerViewModel viewModel

    //% "Microphone"
    readonly property string sectionTitle: qsTrId("settings.microphone.device.section")
    //% "System default"
    readonly property string systemDefaultTitle: qsTrId("settings.microphone.device.systemDefault")
    //% " (default)"
    readonly property string defaultSuffix: qsTrId("settings.microphone.device.systemDefaultSuffix")

    model: {
        const entries = [systemDefaultTitle];
        const devices = viewModel.devices;
        for (let i = 0; i < devices.length; ++i)
            entries.push(devices[i].name + (devices[i].isDefault ? defaultSuffix : ""));
        return entries;
    }
    currentIndex: viewModel.selectedIndex
    displayText: currentIndex < 0 ? "" : currentText
    Accessible.name: sectionTitle
    onActivated: index => viewModel.choose(index)
}
