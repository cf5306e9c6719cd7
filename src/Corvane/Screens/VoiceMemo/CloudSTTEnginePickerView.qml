pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The engine one recording is transcribed with, as a labelled picker whose
// list shows each engine's name and, for a cloud service, what this
// recording would cost there. A chosen service that is no longer set up
// stays chosen and says so. The options are reloaded each time the picker
// is shown.
RowLayout {
    id: picker

    required property CloudSTTEnginePickerViewModel viewModel

    spacing: 12

    onVisibleChanged: if (picker.visible) picker.viewModel.reloadOptions()
    Component.onCompleted: if (picker.visible) picker.viewModel.reloadOptions()

    StudioText {
        Layout.fillWidth: true
        font: StudioFont.sans(13)
        color: StudioPalette.text
        //% "Transcription engine"
        text: qsTrId("cloudSTT.picker.label")
    }

    StudioPicker {
        id: field
        objectName: "enginePicker"
        Layout.preferredWidth: 200
        model: picker.viewModel.options
        textRole: "displayName"
        valueRole: "choice"
        currentIndex: picker.viewModel.choiceIndex
        //% "%1 (not set up)"
        displayText: picker.viewModel.choiceOffered ? picker.viewModel.choiceName
                                                    : qsTrId("cloudSTT.picker.notSetUp").arg(picker.viewModel.choiceName)
        Accessible.name: qsTrId("cloudSTT.picker.label") + ": " + field.displayText
        onActivated: picker.viewModel.choice = field.currentValue

        delegate: StudioPickerRow {
            id: entry
            required property int index
            required property string choice
            required property string displayName
            required property string costEstimateLine

            objectName: "engineEntry_" + entry.choice
            width: field.popup.availableWidth
            text: entry.displayName
            detail: entry.costEstimateLine
            chosen: field.currentIndex === entry.index
            highlighted: field.highlightedIndex === entry.index
            Accessible.name: entry.costEstimateLine.length > 0 ? entry.displayName + ", " + entry.costEstimateLine
                                                               : entry.displayName
        }
    }
}
