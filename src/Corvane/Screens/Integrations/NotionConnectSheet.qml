pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// Connecting Notion: the user pastes an integration token, Validate asks
// Notion whose token it is, and Save keeps the validated token in the
// keychain. A refused token shows why (the key's text and what Notion said)
// and the sheet stays open; Save stays off until the token in the field is
// the one that was validated. Escape closes, Return saves when Save is on.
// Each opening starts with an empty field and Save off; an earlier refusal
// stays shown until the next validation.
StudioSheet {
    id: sheet

    property NotionIntegrationSettingsViewModel viewModel: null

    readonly property bool canValidate: sheet.viewModel !== null && tokenField.text.length > 0
        && !sheet.viewModel.isValidatingToken
    readonly property bool canSave: sheet.viewModel !== null && sheet.viewModel.pendingWorkspaceName.length > 0
        && !sheet.viewModel.isSaving

    function validate() {
        if (sheet.canValidate)
            sheet.viewModel.validate(tokenField.text);
    }

    function save() {
        if (sheet.canSave)
            sheet.viewModel.save(tokenField.text);
    }

    objectName: "notionConnectSheet"
    width: 440
    padding: 32
    onAboutToShow: {
        tokenField.clear();
        if (sheet.viewModel !== null) {
            // The field starts empty, so no earlier check stands for it.
            sheet.viewModel.tokenEdited("");
            sheet.viewModel.clearError();
        }
    }
    onOpened: {
        tokenField.forceActiveFocus();
        sheet.viewModel.sheetShown("connect");
    }

    // A stored token closes the sheet; a refused one leaves it open.
    property NotionIntegrationSettingsViewModel followed: null
    function follow() {
        if (sheet.viewModel !== null && sheet.followed !== sheet.viewModel) {
            sheet.viewModel.tokenSaved.connect(sheet.close);
            sheet.followed = sheet.viewModel;
        }
    }
    onViewModelChanged: sheet.follow()
    Component.onCompleted: sheet.follow()

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 20
        Keys.onReturnPressed: sheet.save()
        Keys.onEnterPressed: sheet.save()

        StudioText {
            objectName: "notionConnectTitle"
            Layout.fillWidth: true
            font: StudioFont.sans(17, Font.Bold)
            color: StudioPalette.text
            //% "Connect Notion"
            text: qsTrId("notion.connect.sheet.title")
            Accessible.role: Accessible.Heading
        }

        StudioText {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            font: StudioFont.sans(13)
            color: SystemColorToken.secondary
            //% "Create an internal integration in Notion, share the database you want to export into with it, then paste the integration's secret token here."
            text: qsTrId("notion.connect.sheet.instructions")
        }

        StudioText {
            objectName: "notionTokenLink"
            font: StudioFont.sans(13)
            color: StudioPalette.accent
            //% "Get a token from Notion's integrations page"
            text: qsTrId("notion.connect.sheet.getTokenLink")
            Accessible.role: Accessible.Link
            Accessible.onPressAction: Qt.openUrlExternally("https://www.notion.so/profile/integrations")
            MouseArea {
                anchors.fill: parent
                onClicked: Qt.openUrlExternally("https://www.notion.so/profile/integrations")
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8
            StudioText {
                font: StudioFont.sans(13, Font.DemiBold)
                color: StudioPalette.text
                //% "Integration token"
                text: qsTrId("notion.connect.sheet.tokenField.label")
            }
            TextField {
                id: tokenField
                objectName: "notionTokenField"
                Layout.fillWidth: true
                selectByMouse: true
                echoMode: TextInput.Password
                font: StudioFont.mono(13)
                //% "Integration token"
                Accessible.name: qsTrId("notion.connect.sheet.tokenField.label")
                onTextEdited: sheet.viewModel.tokenEdited(tokenField.text)
                Keys.onReturnPressed: sheet.save()
                Keys.onEnterPressed: sheet.save()
            }
        }

        RowLayout {
            objectName: "notionWorkspaceRow"
            Layout.fillWidth: true
            visible: sheet.viewModel !== null && sheet.viewModel.pendingWorkspaceName.length > 0
            spacing: 6
            StudioSymbol {
                name: "checkmark.seal.fill"
                size: 14
                color: StudioPalette.accent
            }
            StudioText {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                font: StudioFont.sans(12)
                color: StudioPalette.text
                //% "Notion accepted the token."
                text: qsTrId("notion.settings.workspace")
            }
        }

        NotionErrorRow {
            objectName: "notionConnectError"
            Layout.fillWidth: true
            visible: sheet.viewModel !== null && sheet.viewModel.connectErrorKey.length > 0
            message: sheet.viewModel !== null ? sheet.viewModel.connectErrorText : ""
            detail: sheet.viewModel !== null ? sheet.viewModel.connectErrorDetail : ""
        }

        // A save that failed (the keychain or the library refused it).
        NotionErrorRow {
            objectName: "notionSaveError"
            Layout.fillWidth: true
            visible: sheet.viewModel !== null && sheet.viewModel.errorMessage.length > 0
            message: sheet.viewModel !== null ? sheet.viewModel.errorMessage : ""
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            CorvaneButton {
                objectName: "notionConnectCancel"
                variant: CorvaneButton.Secondary
                //% "Cancel"
                text: qsTrId("common.cancel")
                onClicked: sheet.close()
            }
            Item {
                Layout.fillWidth: true
            }
            CorvaneButton {
                objectName: "notionValidateButton"
                variant: CorvaneButton.Secondary
                enabled: sheet.canValidate
                //% "Validate"
                text: qsTrId("notion.connect.sheet.validateButton")
                onClicked: sheet.validate()
            }
            CorvaneButton {
                objectName: "notionSaveButton"
                variant: CorvaneButton.Primary
                enabled: sheet.canSave
                //% "Save"
                text: qsTrId("notion.connect.sheet.saveButton")
                onClicked: sheet.save()
            }
        }
    }
}
