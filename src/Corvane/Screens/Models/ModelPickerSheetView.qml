import QtQuick
import Corvane.Screens

// The first-launch model picker in its own window: the picker over the
// window's own view model, which records Skip and, when the window goes,
// that the picker was dismissed.
Item {
    id: sheet

    required property ModelPickerViewModel viewModel

    implicitWidth: picker.implicitWidth
    implicitHeight: picker.implicitHeight

    ModelPickerView {
        id: picker
        objectName: "modelPicker"
        anchors.fill: parent
        viewModel: sheet.viewModel
        onSkipped: sheet.viewModel.skip()
    }
}
