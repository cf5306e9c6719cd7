import QtQuick
import Corvane.Screens

// The wizard's second page: keyboard listening and the microphone, each
// allowed or with its request.
Item {
    id: page

    required property DictationPermissionsStep step

    Column {
        width: page.width
        spacing: 12

        WizardStepHeader {
            width: parent.width
            //% "Allow listening"
            title: qsTrId("dictation.setup.permissions.title")
            //% "Corvane needs to hear the dictation key in every window and to use your microphone while you hold it."
            body: qsTrId("dictation.setup.permissions.body")
        }
        Column {
            width: parent.width
            topPadding: 8
            spacing: 12

            PermissionPillRow {
                objectName: "inputMonitoringRow"
                width: parent.width
                granted: page.step.inputMonitoringGranted
                //% "Keyboard listening allowed"
                grantedLabel: qsTrId("dictation.setup.permissions.inputMonitoring.label.granted")
                //% "Allow keyboard listening"
                notGrantedLabel: qsTrId("dictation.setup.permissions.inputMonitoring.label.notGranted")
                //% "Needed to hear the dictation key while another window is active (an X11 session)."
                help: qsTrId("dictation.setup.permissions.inputMonitoring.help")
                onRequested: page.step.requestInputMonitoring()
            }
            PermissionPillRow {
                objectName: "microphoneRow"
                width: parent.width
                granted: page.step.microphoneGranted
                //% "Microphone allowed"
                grantedLabel: qsTrId("dictation.setup.permissions.microphone.label.granted")
                //% "Allow the microphone"
                notGrantedLabel: qsTrId("dictation.setup.permissions.microphone.label.notGranted")
                //% "Needed to record what you say while you hold the key."
                help: qsTrId("dictation.setup.permissions.microphone.help")
                onRequested: page.step.requestMicrophone()
            }
        }
    }
}
