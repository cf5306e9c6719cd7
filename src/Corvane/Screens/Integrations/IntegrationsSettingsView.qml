pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The integrations pane: the vault (its status, opening its folder, choosing
// it), the Notion connection (its state, connect, choose the database,
// disconnect) and the local AI commands (the helper's banner, the run
// history, each command with its switch and actions menu, and the add
// button), with the Notion connect and database sheets, the command editor,
// the delete confirmation and the run history as sheets over the window.
StudioSettingsPane {
    id: pane

    required property IntegrationsSettingsViewModel viewModel
    // For tests: the sheets (they live in the window's overlay).
    readonly property alias editorSheet: editorSheet
    readonly property alias deleteAlert: deleteAlert
    readonly property alias runHistorySheet: runHistorySheet
    readonly property alias notionConnectSheet: notionConnectSheet
    readonly property alias notionPickerSheet: notionPickerSheet

    readonly property LocalAIIngestSettingsViewModel commands: pane.viewModel.commandSettings
    readonly property bool vaultConfigured: pane.viewModel.vaultState === ExportSettingsViewModel.Configured
    readonly property bool vaultUnconfigured: pane.viewModel.vaultState === ExportSettingsViewModel.Unconfigured

    Component.onCompleted: pane.viewModel.appear()

    FolderDialog {
        id: vaultDialog
        objectName: "vaultFolderDialog"
        //% "Choose the Vault Folder"
        title: qsTrId("localAIIngest.vault.dialogTitle")
        onAccepted: pane.viewModel.chooseVaultFolder(vaultDialog.selectedFolder)
    }

    LocalAICommandEditorSheet {
        id: editorSheet
        viewModel: pane.viewModel
    }

    LocalAIIngestRunHistorySheet {
        id: runHistorySheet
        viewModel: pane.viewModel
    }

    NotionConnectSheet {
        id: notionConnectSheet
        viewModel: pane.viewModel.notion
    }

    NotionDatabasePickerSheet {
        id: notionPickerSheet
        viewModel: pane.viewModel.notion
    }

    StudioConfirmation {
        id: deleteAlert
        objectName: "deleteCommandAlert"
        readonly property bool pending: pane.viewModel.pendingDeleteId.length > 0
        onPendingChanged: deleteAlert.pending ? deleteAlert.open() : deleteAlert.close()
        onClosed: pane.viewModel.cancelDelete()
        onOpened: pane.viewModel.sheetShown("delete")
        //% "Delete this command?"
        title: qsTrId("localAIIngest.delete.alert.title")
        //% "“%1” will no longer run after exports. Its stored secrets are removed from the keychain."
        message: qsTrId("localAIIngest.delete.alert.message").arg(pane.viewModel.pendingDeleteName)
        messageItem.objectName: "deleteCommandMessage"
        cancelButton.objectName: "deleteCommandCancel"
        actionButton.objectName: "deleteCommandConfirm"
        onConfirmed: pane.viewModel.confirmDelete()
    }

    ErrorLine {
        objectName: "integrationsError"
        text: pane.viewModel.errorMessage
    }
    ErrorLine {
        objectName: "commandsError"
        // While the editor is open it shows a save's failure itself.
        visible: text.length > 0 && pane.viewModel.editor === null
        text: pane.commands.errorMessage
    }

    StudioSettingsSection {
        objectName: "vaultSection"
        //% "Vault"
        title: qsTrId("integrations.export.section")

        VaultStatusRows {
            Layout.fillWidth: true
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            vaultState: pane.viewModel.vaultState
            vaultName: pane.viewModel.vaultName
            vaultPath: pane.viewModel.vaultPath
            unavailableReason: pane.viewModel.vaultUnavailableReason
        }
        CorvaneButton {
            objectName: "openVaultButton"
            variant: CorvaneButton.Secondary
            systemImage: "folder"
            enabled: pane.vaultConfigured
            //% "Open Folder"
            text: qsTrId("integrations.export.openFolder")
            onClicked: pane.viewModel.openVaultFolder()
        }
        CorvaneButton {
            objectName: "chooseVaultButton"
            variant: CorvaneButton.Secondary
            systemImage: "folder.badge.gearshape"
            text: pane.vaultUnconfigured
                //% "Choose Folder…"
                ? qsTrId("integrations.export.chooseFolder")
                //% "Choose a Different Folder…"
                : qsTrId("integrations.export.chooseDifferentFolder")
            onClicked: vaultDialog.open()
        }
    }

    NotionSettingsSection {
        visible: pane.viewModel.notion !== null
        notion: pane.viewModel.notion
        onConnectRequested: notionConnectSheet.open()
        onChooseDatabaseRequested: notionPickerSheet.open()
    }

    StudioSettingsSection {
        //% "Local AI Commands"
        title: qsTrId("localAIIngest.settings.section")

        // Shown while commands exist but the helper that runs them is not on.
        Rectangle {
            id: banner
            objectName: "helperBanner"
            Layout.fillWidth: true
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            implicitHeight: bannerRow.implicitHeight + 16
            radius: 8
            color: Qt.rgba(SystemColorToken.yellow.r, SystemColorToken.yellow.g, SystemColorToken.yellow.b, 0.12)
            border.width: 1
            border.color: Qt.rgba(SystemColorToken.yellow.r, SystemColorToken.yellow.g, SystemColorToken.yellow.b, 0.35)

            RowLayout {
                id: bannerRow
                x: 8
                y: 8
                width: banner.width - 16
                spacing: 8
                StudioSymbol {
                    name: "exclamationmark.triangle.fill"
                    size: 14
                    color: SystemColorToken.yellow
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    StudioText {
                        Layout.fillWidth: true
                        font: StudioFont.sans(13, Font.DemiBold)
                        color: StudioPalette.text
                        //% "The command helper is off"
                        text: qsTrId("localAIIngest.helperBanner.title")
                    }
                    StudioText {
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        font: StudioFont.sans(11)
                        color: SystemColorToken.secondary
                        //% "Your commands only run while the helper runs. Turn it on to start it now and at every log-in."
                        text: qsTrId("localAIIngest.helperBanner.message")
                    }
                    RowLayout {
                        Layout.topMargin: 2
                        spacing: 8
                        CorvaneButton {
                            objectName: "turnOnHelperButton"
                            variant: CorvaneButton.Primary
                            //% "Turn On Helper"
                            text: qsTrId("localAIIngest.helperBanner.openLoginItems")
                            onClicked: pane.viewModel.turnOnHelper()
                        }
                        CorvaneButton {
                            objectName: "dismissHelperBannerButton"
                            variant: CorvaneButton.Secondary
                            //% "Not Now"
                            text: qsTrId("localAIIngest.helperBanner.dismiss")
                            onClicked: pane.viewModel.dismissHelperBanner()
                        }
                    }
                }
            }
            visible: pane.viewModel.helperBannerVisible
        }

        // One row: the run history where it always stood, the setup
        // guide (a page in the browser) beside it.
        RowLayout {
            spacing: 8
            CorvaneButton {
                objectName: "runHistoryButton"
                variant: CorvaneButton.Secondary
                systemImage: "clock.arrow.circlepath"
                enabled: pane.viewModel.canShowRunHistory
                //% "Run History…"
                text: qsTrId("localAIIngest.runHistory.button")
                onClicked: pane.viewModel.showRunHistory()
            }
            CorvaneButton {
                objectName: "setupGuideButton"
                visible: pane.viewModel.canOpenSetupGuide
                variant: CorvaneButton.Secondary
                systemImage: "book"
                //% "Setup Guide"
                text: qsTrId("localAIIngest.settings.setupGuide.linkLabel")
                onClicked: pane.viewModel.openSetupGuide()
            }
        }

        // Placed by hand rather than in a row layout: beside a wrapping
        // text the layout centred the symbol on a height the text no
        // longer had, and drew it over the button below.
        Item {
            objectName: "commandsEmpty"
            Layout.fillWidth: true
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            implicitHeight: Math.max(emptySymbol.height, emptyText.implicitHeight)
            visible: commandRows.count === 0
            StudioSymbol {
                id: emptySymbol
                anchors.left: parent.left
                anchors.verticalCenter: emptyText.lineCount > 1 ? undefined : parent.verticalCenter
                name: "wand.and.rays"
                size: 16
                color: SystemColorToken.secondary
            }
            StudioText {
                id: emptyText
                anchors.left: emptySymbol.right
                anchors.leftMargin: 8
                anchors.right: parent.right
                wrapMode: Text.WordWrap
                font: StudioFont.sans(13)
                color: StudioPalette.text
                //% "No commands yet. Add one to run your own tools over every exported note."
                text: qsTrId("localAIIngest.settings.empty.title")
            }
        }

        Repeater {
            id: commandRows
            objectName: "commandRows"
            model: pane.commands.commandRows

            delegate: RowLayout {
                id: row
                required property int index
                required property string commandId
                required property string name
                required property string executablePath
                required property bool commandEnabled

                // For tests: the row's actions menu (it lives in the window's overlay).
                readonly property alias menu: commandMenu

                objectName: "commandRow-" + row.name
                Layout.fillWidth: true
                Layout.topMargin: 4
                Layout.bottomMargin: 4
                spacing: 12

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        StudioText {
                            objectName: "commandName"
                            Layout.fillWidth: !disabledCaption.visible
                            font: StudioFont.sans(13)
                            color: StudioPalette.text
                            elide: Text.ElideRight
                            text: row.name
                        }
                        StudioText {
                            id: disabledCaption
                            objectName: "commandDisabled"
                            Layout.fillWidth: true
                            visible: !row.commandEnabled
                            font: StudioFont.sans(11)
                            color: SystemColorToken.secondary
                            //% "Off"
                            text: qsTrId("localAIIngest.settings.row.disabled")
                        }
                    }
                    StudioText {
                        objectName: "commandPath"
                        Layout.fillWidth: true
                        font: StudioFont.mono(11)
                        color: SystemColorToken.secondary
                        elide: Text.ElideMiddle
                        maximumLineCount: 1
                        text: row.executablePath
                    }
                    TapHandler {
                        onDoubleTapped: pane.viewModel.editCommand(row.commandId)
                    }
                }
                StudioSwitch {
                    objectName: "commandSwitch"
                    checked: row.commandEnabled
                    //% "Run this command after exports"
                    Accessible.name: qsTrId("localAIIngest.settings.row.commandEnabledToggle")
                    onToggled: {
                        pane.viewModel.setCommandEnabled(row.commandId, checked);
                        checked = Qt.binding(() => row.commandEnabled);
                    }
                }
                CorvaneButton {
                    objectName: "commandMenuButton"
                    Layout.preferredWidth: 28
                    variant: CorvaneButton.Secondary
                    systemImage: "ellipsis.circle"
                    leftPadding: 6
                    rightPadding: 6
                    //% "Command actions"
                    Accessible.name: qsTrId("localAIIngest.settings.row.menuLabel")
                    onClicked: commandMenu.popup()
                }
                Menu {
                    id: commandMenu
                    objectName: "commandMenu"
                    MenuItem {
                        objectName: "editCommand"
                        //% "Edit…"
                        text: qsTrId("localAIIngest.settings.row.edit")
                        onTriggered: pane.viewModel.editCommand(row.commandId)
                    }
                    MenuItem {
                        objectName: "moveCommandUp"
                        // Left out of the menu, not greyed, at the top.
                        visible: row.index > 0
                        height: visible ? implicitHeight : 0
                        //% "Move Up"
                        text: qsTrId("localAIIngest.settings.row.moveUp")
                        onTriggered: pane.viewModel.moveCommand(row.commandId, -1)
                    }
                    MenuItem {
                        objectName: "moveCommandDown"
                        visible: row.index < commandRows.count - 1
                        height: visible ? implicitHeight : 0
                        //% "Move Down"
                        text: qsTrId("localAIIngest.settings.row.moveDown")
                        onTriggered: pane.viewModel.moveCommand(row.commandId, 1)
                    }
                    MenuSeparator {}
                    MenuItem {
                        objectName: "deleteCommand"
                        //% "Delete…"
                        text: qsTrId("localAIIngest.settings.row.delete")
                        onTriggered: pane.viewModel.requestDelete(row.commandId)
                    }
                }
            }
        }

        CorvaneButton {
            objectName: "addCommandButton"
            variant: CorvaneButton.Primary
            systemImage: "plus.circle"
            //% "Add Command…"
            text: qsTrId("localAIIngest.settings.addCommand")
            onClicked: pane.viewModel.addCommand("")
        }
        StudioText {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            font: StudioFont.sans(11)
            color: SystemColorToken.secondary
            //% "After each automatic export, the command helper runs every command that is on over the new note, one after the other."
            text: qsTrId("localAIIngest.settings.footer")
        }
    }

    component ErrorLine: StudioText {
        Layout.fillWidth: true
        visible: text.length > 0
        wrapMode: Text.WordWrap
        font: StudioFont.sans(12)
        color: SystemColorToken.red
    }
}
