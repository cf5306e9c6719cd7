import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The soft cost-warning threshold: its value in US dollars, a slider from
// $0.10 to $10.00 in steps of $0.05 (every move is stored at once) and help.
ColumnLayout {
    id: field

    required property ServicesSettingsViewModel viewModel

    spacing: 4

    RowLayout {
        Layout.fillWidth: true
        StudioText {
            font: StudioFont.sans(13)
            color: StudioPalette.text
            //% "Warn when a request may cost more than"
            text: qsTrId("settings.services.cost.threshold.label")
        }
        Item {
            Layout.fillWidth: true
        }
        StudioText {
            objectName: "costValue"
            font: StudioFont.mono(12)
            color: SystemColorToken.secondary
            text: field.viewModel.costThresholdText
            //% "Threshold"
            Accessible.name: qsTrId("settings.services.cost.threshold.value")
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        StudioText {
            font: StudioFont.sans(11)
            color: SystemColorToken.secondary
            text: field.viewModel.currencyText(field.viewModel.costMinimum)
        }
        Slider {
            objectName: "costSlider"
            Layout.fillWidth: true
            from: field.viewModel.costMinimum
            to: field.viewModel.costMaximum
            stepSize: field.viewModel.costStep
            snapMode: Slider.SnapAlways
            value: field.viewModel.costThreshold
            //% "Cost warning threshold"
            Accessible.name: qsTrId("settings.services.cost.threshold.slider")
            onMoved: field.viewModel.costThreshold = value
        }
        StudioText {
            font: StudioFont.sans(11)
            color: SystemColorToken.secondary
            text: field.viewModel.currencyText(field.viewModel.costMaximum)
        }
    }
    StudioText {
        Layout.fillWidth: true
        wrapMode: Text.WordWrap
        font: StudioFont.sans(11)
        color: SystemColorToken.secondary
        //% "Summaries and chats estimated to cost more than this ask before they are sent."
        text: qsTrId("settings.services.cost.threshold.help")
    }
}
