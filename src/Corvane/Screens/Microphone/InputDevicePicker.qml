import QtQuick
import Corvane.DesignSystem
import Corvane.Screens

// The microphone picker: "System default" first (the empty UID), then the
// devices in the catalog's order, the current default one with a suffix
// (the view model's entries).
// Picking an entry writes it through the view model; a stored device that is
// not connected leaves nothing selected.
StudioPicker {
    id: picker

    required property InputDevicePickerViewModel viewModel

    //% "Microphone"
    readonly property string sectionTitle: qsTrId("settings.microphone.device.section")
    model: picker.viewModel.entries
    textRole: "title"
    currentIndex: picker.viewModel.selectedIndex
    displayText: currentIndex < 0 ? "" : currentText
    Accessible.name: picker.sectionTitle
    onActivated: index => picker.viewModel.choose(index)
}
