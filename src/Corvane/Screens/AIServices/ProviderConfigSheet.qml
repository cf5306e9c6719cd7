import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The form of one provider configuration: the local-server hint (local
// kinds), name, base URL (kinds that need one), Azure deployment, API key
// with show/hide, the model (a picker once models are known, else typed)
// with refresh, and Connect with its status line. Cancel and Done below; a
// failed Done keeps the sheet open with the error.
ColumnLayout {
    id: sheet

    required property ProviderConfigSheetViewModel vm

    signal cancelled

    spacing: 12
    Component.onCompleted: sheet.vm.loadStoredKey()

    StudioText {
        objectName: "sheetTitle"
        font: StudioFont.sans(15, Font.DemiBold)
        color: StudioPalette.text
        //% "Add %1"
        text: sheet.vm.isNew ? qsTrId("settings.services.providerSheet.title.new").arg(sheet.vm.kindLabel)
            //% "Edit %1"
            : qsTrId("settings.services.providerSheet.title.edit").arg(sheet.vm.kindLabel)
    }
    RowLayout {
        objectName: "localHint"
        visible: sheet.vm.showsLocalHealth
        spacing: 8
        StudioSymbol {
            name: "info.circle"
            color: SystemColorToken.secondary
        }
        StudioText {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            font: StudioFont.sans(11)
            color: SystemColorToken.secondary
            //% "The server runs on this computer. Start it before you connect."
            text: qsTrId("settings.services.providerSheet.localHint")
        }
    }
    GridLayout {
        columns: 2
        columnSpacing: 12
        rowSpacing: 8
        Layout.fillWidth: true

        Label {
            //% "Name"
            text: qsTrId("settings.services.providerSheet.displayName.label")
        }
        TextField {
            objectName: "displayNameField"
            Layout.fillWidth: true
            //% "My provider"
            placeholderText: qsTrId("settings.services.providerSheet.displayName.placeholder")
            text: sheet.vm.displayName
            onTextEdited: sheet.vm.displayName = text
        }
        Label {
            visible: sheet.vm.requiresBaseURL
            //% "Base URL"
            text: qsTrId("settings.services.providerSheet.baseURL.label")
        }
        TextField {
            objectName: "baseURLField"
            visible: sheet.vm.requiresBaseURL
            Layout.fillWidth: true
            //% "https://example.com"
            placeholderText: qsTrId("settings.services.providerSheet.baseURL.placeholder")
            text: sheet.vm.baseURL
            onTextEdited: sheet.vm.baseURL = text
        }
        Label {
            visible: sheet.vm.isAzure
            //% "Deployment"
            text: qsTrId("settings.services.providerSheet.azureDeployment.label")
        }
        TextField {
            objectName: "azureDeploymentField"
            visible: sheet.vm.isAzure
            Layout.fillWidth: true
            //% "my-deployment"
            placeholderText: qsTrId("settings.services.providerSheet.azureDeployment.placeholder")
            text: sheet.vm.azureDeployment
            onTextEdited: sheet.vm.azureDeployment = text
        }
        Label {
            //% "API key"
            text: sheet.vm.requiresAPIKey ? qsTrId("settings.services.apiKey")
                //% "API key (optional)"
                : qsTrId("settings.services.providerSheet.apiKey.optional")
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            TextField {
                objectName: "apiKeyField"
                Layout.fillWidth: true
                echoMode: sheet.vm.apiKeyVisible ? TextInput.Normal : TextInput.Password
                //% "Paste your key"
                placeholderText: qsTrId("settings.services.apiKey.placeholder")
                text: sheet.vm.apiKey
                onTextEdited: sheet.vm.apiKey = text
            }
            CorvaneButton {
                objectName: "apiKeyToggle"
                variant: CorvaneButton.Secondary
                //% "Hide"
                text: sheet.vm.apiKeyVisible ? qsTrId("settings.services.providerSheet.apiKey.hide")
                    //% "Show"
                    : qsTrId("settings.services.providerSheet.apiKey.show")
                onClicked: sheet.vm.apiKeyVisible = !sheet.vm.apiKeyVisible
            }
        }
        Label {
            //% "Model"
            text: qsTrId("settings.services.model")
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            TextField {
                objectName: "modelField"
                visible: !sheet.vm.hasModelList
                Layout.fillWidth: true
                //% "Model id"
                placeholderText: qsTrId("settings.services.providerSheet.model.manual.placeholder")
                text: sheet.vm.modelID
                onTextEdited: sheet.vm.modelID = text
            }
            StudioPicker {
                id: modelPicker
                objectName: "modelPicker"
                visible: sheet.vm.hasModelList
                Layout.fillWidth: true
                model: sheet.vm.pickerModels
                textRole: "modelID"
                valueRole: "modelID"
                currentIndex: sheet.vm.modelIndex
                onActivated: sheet.vm.modelID = modelPicker.currentValue
            }
            CorvaneButton {
                objectName: "refreshModels"
                variant: CorvaneButton.Secondary
                visible: sheet.vm.canConnect && !sheet.vm.validating
                //% "Refresh"
                text: qsTrId("settings.services.providerSheet.model.refresh")
                onClicked: sheet.vm.connect()
            }
        }
    }
    StudioText {
        Layout.fillWidth: true
        wrapMode: Text.WordWrap
        font: StudioFont.sans(11)
        color: SystemColorToken.secondary
        //% "Models come from your server once it is connected; you can also type a model id."
        text: sheet.vm.showsLocalHealth ? qsTrId("settings.services.providerSheet.model.help.local")
            //% "Connect to list the models your key can use, or type a model id."
            : qsTrId("settings.services.providerSheet.model.help.cloud")
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        CorvaneButton {
            objectName: "connectButton"
            enabled: sheet.vm.canConnect && !sheet.vm.validating
            //% "Connecting…"
            text: sheet.vm.validating ? qsTrId("settings.services.providerSheet.connect.validating")
                //% "Connect"
                : qsTrId("settings.services.providerSheet.connect")
            onClicked: sheet.vm.connect()
        }
        Item {
            Layout.fillWidth: true
        }
        RowLayout {
            objectName: "statusLine"
            spacing: 4
            visible: sheet.vm.status !== ProviderConfigSheetViewModel.Idle
            readonly property bool good: sheet.vm.status === ProviderConfigSheetViewModel.Validated
            readonly property color tone: good ? StudioPalette.green
                : sheet.vm.status === ProviderConfigSheetViewModel.Unreachable ? SystemColorToken.orange : StudioPalette.red
            StudioSymbol {
                name: sheet.vm.status === ProviderConfigSheetViewModel.Validated ? "checkmark.circle.fill"
                    : sheet.vm.status === ProviderConfigSheetViewModel.KeyInvalid ? "key.slash"
                    : sheet.vm.status === ProviderConfigSheetViewModel.Unreachable ? "wifi.exclamationmark"
                    : sheet.vm.status === ProviderConfigSheetViewModel.HttpStatus ? "xmark.octagon.fill"
                    : "exclamationmark.triangle.fill"
                color: parent.tone
            }
            StudioText {
                objectName: "statusText"
                Layout.maximumWidth: 280
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: StudioFont.sans(11)
                color: parent.tone
                //% "Connected"
                text: sheet.vm.status === ProviderConfigSheetViewModel.Validated
                    ? qsTrId("settings.services.providerSheet.status.validated.short")
                        + (sheet.vm.lastValidatedText.length > 0 ? " · " + sheet.vm.lastValidatedText : "")
                    //% "The key was refused"
                    : sheet.vm.status === ProviderConfigSheetViewModel.KeyInvalid ? qsTrId("settings.services.providerSheet.status.keyInvalid")
                    //% "Server unreachable"
                    : sheet.vm.status === ProviderConfigSheetViewModel.Unreachable ? qsTrId("settings.services.providerSheet.status.unreachable")
                    //% "HTTP"
                    : sheet.vm.status === ProviderConfigSheetViewModel.HttpStatus ? qsTrId("settings.services.providerSheet.status.httpStatus.prefix") + " " + sheet.vm.statusCode
                    : sheet.vm.statusMessage
            }
        }
    }
    StudioText {
        objectName: "saveError"
        Layout.fillWidth: true
        visible: sheet.vm.errorMessage.length > 0
        wrapMode: Text.WordWrap
        font: StudioFont.sans(11)
        color: StudioPalette.red
        text: sheet.vm.errorMessage
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 8
        Item {
            Layout.fillWidth: true
        }
        CorvaneButton {
            objectName: "cancelButton"
            variant: CorvaneButton.Secondary
            //% "Cancel"
            text: qsTrId("common.cancel")
            onClicked: sheet.cancelled()
        }
        CorvaneButton {
            objectName: "doneButton"
            enabled: sheet.vm.canConnect && !sheet.vm.validating
            //% "Done"
            text: qsTrId("settings.services.providerSheet.done")
            onClicked: sheet.vm.done()
        }
    }
}
