pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The cloud speech pane: a subtitle, a grid of provider tiles, the chosen
// provider's form (key, address for the custom server, Save and Connect
// with the check's status), then the cost warning threshold (a stepper over
// US dollars) and the default transcription engine.
StudioSettingsPane {
    id: screen

    required property CloudModelsSettingsViewModel viewModel

    screenModel: screen.viewModel
    //% "Send recordings to a cloud speech service instead of transcribing them on this computer. Keys stay in the system keyring."
    intro: qsTrId("settings.cloudModels.subtitle")

    GridLayout {
        id: tileGrid
        objectName: "providerTiles"
        Layout.fillWidth: true
        columns: Math.max(1, Math.floor((tileGrid.width + 12) / (160 + 12)))
        columnSpacing: 12
        rowSpacing: 12
        Repeater {
            model: screen.viewModel.providers
            delegate: Item {
                id: tileCell
                required property string provider
                required property string title
                required property string symbol
                required property bool selected
                Layout.fillWidth: true
                implicitHeight: tile.implicitHeight
                implicitWidth: 160
                ProviderChip {
                    id: tile
                    objectName: "tile-" + tileCell.provider
                    anchors.fill: parent
                    name: tileCell.title
                    systemImage: tileCell.symbol
                    isSelected: tileCell.selected
                    onActivated: screen.viewModel.select(tileCell.provider)
                }
            }
        }
    }
    CloudSTTConfigFormView {
        id: providerForm
        objectName: "providerForm"
        Layout.fillWidth: true
        visible: screen.viewModel.form !== null
        form: screen.viewModel.form
    }
    StudioSettingsSection {
        RowLayout {
            objectName: "costWarningRow"
            Layout.fillWidth: true
            spacing: 8
            StudioText {
                font: StudioFont.sans(13)
                color: StudioPalette.text
                //% "Warn when a cloud transcription may cost more than"
                text: qsTrId("settings.cloudModels.costWarning.label")
            }
            Item {
                Layout.fillWidth: true
            }
            StudioText {
                objectName: "costWarningValue"
                font: StudioFont.mono(12)
                color: StudioPalette.text
                text: screen.viewModel.costWarningText
            }
            CorvaneButton {
                objectName: "costWarningDown"
                variant: CorvaneButton.Secondary
                text: "−"
                enabled: screen.viewModel.costWarningThreshold > screen.viewModel.costMinimum + 0.001
                //% "Lower the threshold"
                Accessible.name: qsTrId("settings.cloudModels.costWarning.decrement")
                onClicked: screen.viewModel.stepCostWarning(-1)
            }
            CorvaneButton {
                objectName: "costWarningUp"
                variant: CorvaneButton.Secondary
                text: "+"
                enabled: screen.viewModel.costWarningThreshold < screen.viewModel.costMaximum - 0.001
                //% "Raise the threshold"
                Accessible.name: qsTrId("settings.cloudModels.costWarning.increment")
                onClicked: screen.viewModel.stepCostWarning(1)
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            StudioText {
                font: StudioFont.sans(13)
                color: StudioPalette.text
                //% "Default transcription engine"
                text: qsTrId("settings.cloudModels.defaultEngine.label")
            }
            Item {
                Layout.fillWidth: true
            }
            StudioPicker {
                id: enginePicker
                objectName: "defaultEnginePicker"
                Layout.preferredWidth: 220
                model: screen.viewModel.engines
                textRole: "title"
                valueRole: "value"
                currentIndex: screen.viewModel.defaultEngineIndex
                Accessible.name: qsTrId("settings.cloudModels.defaultEngine.label")
                onActivated: screen.viewModel.defaultEngine = enginePicker.currentValue
            }
        }
    }
}
