import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// One provider's form in the cloud speech pane: the custom server's address,
// the masked API key, then the check's status line, Save and Connect. The
// stored values are read once when the form is shown.
StudioSettingsSection {
    id: group

    property CloudSTTConfigForm form

    onFormChanged: {
        if (group.form)
            group.form.loadInitial()
    }

    GridLayout {
        Layout.fillWidth: true
        columns: 2
        columnSpacing: 12
        rowSpacing: 8

        StudioText {
            visible: group.form !== null && group.form.customServer
            font: StudioFont.sans(13)
            color: StudioPalette.text
            //% "Server address"
            text: qsTrId("settings.cloudModels.customServer.url.label")
        }
        TextField {
            id: urlField
            objectName: "serverURLField"
            visible: group.form !== null && group.form.customServer
            Layout.fillWidth: true
            //% "https://whisper.example.com"
            placeholderText: qsTrId("settings.cloudModels.customServer.url.placeholder")
            text: group.form ? group.form.serverURL : ""
            onTextEdited: group.form.serverURL = urlField.text
        }
        Item {
            visible: urlProblem.visible
            implicitWidth: 1
        }
        StudioText {
            id: urlProblem
            objectName: "serverURLProblem"
            Layout.fillWidth: true
            visible: group.form !== null && group.form.serverURLProblem.length > 0
            wrapMode: Text.WordWrap
            font: StudioFont.sans(11)
            color: StudioPalette.red
            text: group.form ? group.form.serverURLProblem : ""
        }
        StudioText {
            font: StudioFont.sans(13)
            color: StudioPalette.text
            //% "API key (optional)"
            text: group.form !== null && group.form.customServer ? qsTrId("settings.cloudModels.customServer.apiKey.label")
                //% "API key"
                : qsTrId("settings.services.apiKey")
        }
        TextField {
            id: keyField
            objectName: "apiKeyField"
            Layout.fillWidth: true
            echoMode: TextInput.Password
            //% "Paste your key"
            placeholderText: qsTrId("settings.services.apiKey.placeholder")
            text: group.form ? group.form.apiKey : ""
            onTextEdited: group.form.apiKey = keyField.text
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        AnimatedEllipsis {
            objectName: "connectProgress"
            visible: group.form !== null && group.form.status === CloudSTTConfigForm.Pinging
            //% "Checking the connection"
            Accessible.name: qsTrId("settings.cloudModels.connect.checking")
        }
        RowLayout {
            id: statusLine
            objectName: "connectStatus"
            Layout.fillWidth: true
            spacing: 4
            visible: group.form !== null
                && (group.form.status === CloudSTTConfigForm.Ok || group.form.status === CloudSTTConfigForm.Failed)
            readonly property bool good: group.form !== null && group.form.status === CloudSTTConfigForm.Ok
            StudioSymbol {
                name: statusLine.good ? "checkmark.circle.fill" : "xmark.circle.fill"
                size: 14
                color: statusLine.good ? StudioPalette.green : StudioPalette.red
            }
            StudioText {
                objectName: "connectStatusText"
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: StudioFont.sans(11)
                color: statusLine.good ? StudioPalette.green : StudioPalette.red
                //% "Connected"
                text: statusLine.good ? qsTrId("settings.cloudModels.connect.success")
                    : group.form ? group.form.statusMessage : ""
            }
        }
        Item {
            Layout.fillWidth: true
            visible: !statusLine.visible
        }
        CorvaneButton {
            objectName: "saveButton"
            variant: CorvaneButton.Secondary
            enabled: group.form !== null && group.form.canSave
            //% "Save"
            text: qsTrId("settings.services.save")
            onClicked: group.form.save()
        }
        CorvaneButton {
            objectName: "connectButton"
            enabled: group.form !== null && group.form.canConnect
            //% "Connect"
            text: qsTrId("settings.services.connect")
            onClicked: group.form.testConnection()
        }
    }
}
