import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The microphone pane: a permission section (status label and, unless
// access is granted, the action that can change it) and an input-device
// section (the picker and the chosen device's live level). Footers in the
// secondary style.
StudioScreen {
    id: screen

    required property MicrophoneSettingsViewModel viewModel

    screenModel: screen.viewModel

    readonly property bool granted: screen.viewModel.status === MicrophoneSettingsViewModel.Granted
    readonly property bool denied: screen.viewModel.status === MicrophoneSettingsViewModel.Denied
        || screen.viewModel.status === MicrophoneSettingsViewModel.RestartRequired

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

    ScrollView {
        id: scroller
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: scroller.availableWidth
            spacing: 8

            StudioSectionHeading {
                Layout.topMargin: 20
                Layout.leftMargin: 20
                //% "Permission"
                title: qsTrId("settings.microphone.permission.section")
            }
            RowLayout {
                objectName: "permissionRow"
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.topMargin: 4
                Layout.bottomMargin: 4
                spacing: 12

                StudioSymbol {
                    objectName: "permissionIcon"
                    name: screen.granted ? "checkmark.circle.fill"
                        : screen.denied ? "exclamationmark.triangle.fill" : "mic.slash"
                    color: screen.granted ? StudioPalette.green
                        : screen.denied ? SystemColorToken.orange : StudioPalette.text
                }
                StudioText {
                    objectName: "permissionLabel"
                    Layout.fillWidth: true
                    font: StudioFont.sans(13)
                    color: screen.denied ? SystemColorToken.orange : StudioPalette.text
                    text: screen.granted ? screen.grantedText : screen.denied ? screen.deniedText : screen.notDeterminedText
                }
                CorvaneButton {
                    objectName: "permissionAction"
                    visible: !screen.granted
                    variant: CorvaneButton.Secondary
                    text: screen.denied ? screen.openSettingsText : screen.requestText
                    onClicked: screen.denied ? screen.viewModel.openSystemSettings() : screen.viewModel.requestPermission()
                }
            }
            StudioText {
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                font: StudioFont.sans(11)
                color: SystemColorToken.secondary
                //% "Recordings, dictation and live captions need access to the microphone."
                text: qsTrId("settings.microphone.permission.footer")
            }

            StudioSectionHeading {
                Layout.topMargin: 20
                Layout.leftMargin: 20
                title: picker.sectionTitle
            }
            RowLayout {
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                spacing: 12

                StudioSymbol {
                    name: "mic"
                    color: StudioPalette.text
                }
                InputDevicePicker {
                    id: picker
                    objectName: "inputDevicePicker"
                    Layout.fillWidth: true
                    viewModel: screen.viewModel.picker
                }
            }
            Rectangle {
                id: meter
                objectName: "inputLevel"
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.fillWidth: true
                Layout.preferredHeight: 6
                visible: screen.viewModel.levelActive
                radius: 3
                color: StudioPalette.surfaceHi
                //% "Input level"
                Accessible.name: qsTrId("settings.microphone.device.level")
                Accessible.role: Accessible.ProgressBar

                Rectangle {
                    objectName: "inputLevelFill"
                    height: parent.height
                    radius: parent.radius
                    width: parent.width * screen.viewModel.level
                    color: StudioPalette.green
                }
            }
            StudioText {
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                font: StudioFont.sans(11)
                color: SystemColorToken.secondary
                //% "Recordings use this microphone. When it is not connected, the system default input is used."
                text: qsTrId("settings.microphone.device.footer")
            }
        }
    }
}
