pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The engine one recording is transcribed with, as a labelled button that
// opens a menu of the options: each entry the engine's name and, for a cloud
// service, what this recording would cost there. A chosen service that is no
// longer set up stays chosen and says so. The options are reloaded each time
// the picker is shown.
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

    CorvaneButton {
        id: button
        objectName: "enginePickerButton"
        variant: CorvaneButton.Secondary
        systemImage: "chevron.down"
        //% "%1 (not set up)"
        text: picker.viewModel.choiceOffered ? picker.viewModel.choiceName
                                             : qsTrId("cloudSTT.picker.notSetUp").arg(picker.viewModel.choiceName)
        Accessible.role: Accessible.ComboBox
        Accessible.name: qsTrId("cloudSTT.picker.label") + ": " + button.text
        onClicked: menu.popup(button, 0, button.height)
    }

    Menu {
        id: menu
        objectName: "enginePickerMenu"

        Repeater {
            model: picker.viewModel.options
            onItemAdded: (index, item) => menu.insertItem(index, item)
            onItemRemoved: (index, item) => menu.removeItem(item)
            delegate: MenuItem {
                id: entry
                required property string choice
                required property string displayName
                required property string costEstimateLine
                required property bool hasCostEstimateLine

                objectName: "engineEntry_" + choice
                checkable: true
                checked: entry.choice === picker.viewModel.choice
                text: entry.displayName
                Accessible.name: entry.hasCostEstimateLine ? entry.displayName + ", " + entry.costEstimateLine
                                                           : entry.displayName
                onTriggered: picker.viewModel.choice = entry.choice

                contentItem: ColumnLayout {
                    spacing: 2
                    StudioText {
                        leftPadding: entry.indicator ? entry.indicator.width + entry.spacing : 0
                        font: StudioFont.sans(13)
                        color: StudioPalette.text
                        text: entry.displayName
                    }
                    StudioText {
                        objectName: "engineCostLine"
                        visible: entry.hasCostEstimateLine
                        leftPadding: entry.indicator ? entry.indicator.width + entry.spacing : 0
                        font: StudioFont.sans(11)
                        color: StudioPalette.textDim
                        text: entry.costEstimateLine
                    }
                }
            }
        }
    }
}
