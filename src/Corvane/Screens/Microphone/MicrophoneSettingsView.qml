import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The microphone pane: a permission group (the status and, unless access is
// granted, the action that can change it) and an input-device group (the
// picker and, while the chosen device is measured, its live level). Each
// group closes with its footer.
StudioSettingsPane {
    id: pane

    required property MicrophoneSettingsViewModel viewModel

    readonly property bool granted: pane.viewModel.status === MicrophoneSettingsViewModel.Granted
    readonly property bool denied: pane.viewModel.status === MicrophoneSettingsViewModel.Denied
        || pane.viewModel.status === MicrophoneSettingsViewModel.RestartRequired

    //% "Corvane can use the microphone."
    readonly property string grantedText: qsTrId("settings.microphone.permission.granted")
    //% "Corvane cannot use the microphone. Allow access in the system settings."
    readonly property string deniedText: qsTrId("settings.microphone.permission.denied")
    //% "Microphone access has not been requested yet."
    readonly property string notDeterminedText: qsTrId("settings.microphone.permission.notDetermined")
    //% "Open System Settings"
    readonly property string openSettingsText: qsTrId("settings.microphone.permission.openSettings")
    //% "Request Access"
    readonly property string requestText: qsTrId("settings.microphone.permission.request")

    StudioSettingsSection {
        objectName: "permissionGroup"
        //% "Permission"
        title: qsTrId("settings.microphone.permission.section")

        // Status and action side by side, both against the row's top edge
        // (a two-line status keeps the button level with its first line).
        Item {
            objectName: "permissionRow"
            Layout.fillWidth: true
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            implicitHeight: Math.max(status.implicitHeight, action.visible ? action.implicitHeight : 0)

            Row {
                id: status
                anchors.left: parent.left
                anchors.right: action.visible ? action.left : parent.right
                anchors.rightMargin: action.visible ? 12 : 0
                anchors.top: parent.top
                spacing: 8

                StudioSymbol {
                    id: icon
                    objectName: "permissionIcon"
                    name: pane.granted ? "checkmark.circle.fill"
                        : pane.denied ? "exclamationmark.triangle.fill" : "mic.slash"
                    color: pane.granted ? StudioPalette.green
                        : pane.denied ? SystemColorToken.orange : StudioPalette.text
                }
                StudioText {
                    objectName: "permissionLabel"
                    width: status.width - icon.width - status.spacing
                    wrapMode: Text.WordWrap
                    font: StudioFont.sans(13)
                    color: pane.denied ? SystemColorToken.orange : StudioPalette.text
                    text: pane.granted ? pane.grantedText : pane.denied ? pane.deniedText : pane.notDeterminedText
                }
            }
            CorvaneButton {
                id: action
                objectName: "permissionAction"
                anchors.right: parent.right
                anchors.top: parent.top
                visible: !pane.granted
                variant: CorvaneButton.Secondary
                text: pane.denied ? pane.openSettingsText : pane.requestText
                onClicked: pane.denied ? pane.viewModel.openSystemSettings() : pane.viewModel.requestPermission()
            }
        }
        StudioSettingsNote {
            objectName: "permissionFooter"
            //% "Recordings, dictation and live captions need access to the microphone."
            text: qsTrId("settings.microphone.permission.footer")
        }
    }

    StudioSettingsSection {
        objectName: "deviceGroup"
        title: picker.sectionTitle

        // The picker with its label and icon, the way a form row shows it.
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            StudioSymbol {
                name: "mic"
                color: StudioPalette.text
            }
            StudioText {
                Layout.fillWidth: true
                font: StudioFont.sans(13)
                text: picker.sectionTitle
            }
            InputDevicePicker {
                id: picker
                objectName: "inputDevicePicker"
                Layout.preferredWidth: 300
                viewModel: pane.viewModel.picker
            }
        }
        RowLayout {
            objectName: "inputLevelRow"
            Layout.fillWidth: true
            visible: pane.viewModel.levelActive
            spacing: 12
            StudioText {
                Layout.fillWidth: true
                font: StudioFont.sans(13)
                //% "Input level"
                text: qsTrId("settings.microphone.device.level")
            }
            Rectangle {
                objectName: "inputLevel"
                Layout.preferredWidth: 300
                Layout.preferredHeight: 6
                radius: 3
                color: StudioPalette.surfaceMax
                Accessible.name: qsTrId("settings.microphone.device.level")
                Accessible.role: Accessible.ProgressBar

                Rectangle {
                    objectName: "inputLevelFill"
                    height: parent.height
                    radius: parent.radius
                    width: parent.width * pane.viewModel.level
                    color: StudioPalette.green
                }
            }
        }
        StudioSettingsNote {
            objectName: "deviceFooter"
            //% "Recordings use this microphone. When it is not connected, the system default input is used."
            text: qsTrId("settings.microphone.device.footer")
        }
    }
}
