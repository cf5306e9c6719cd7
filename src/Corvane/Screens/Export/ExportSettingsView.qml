pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The export pane: the vault (status and "Choose Folder"), the destination
// subfolder as typed, the vault's layout, and, while the vault is usable,
// the switches of the automatic export. Footers in the secondary style.
StudioSettingsPane {
    id: pane

    required property ExportSettingsViewModel viewModel

    readonly property bool configured: pane.viewModel.vaultState === ExportSettingsViewModel.Configured

    Component.onCompleted: pane.viewModel.appear()

    FolderDialog {
        id: folderDialog
        //% "Choose the Vault Folder"
        title: qsTrId("export.settings.vault.dialogTitle")
        onAccepted: pane.viewModel.chooseVault(folderDialog.selectedFolder)
        onRejected: pane.viewModel.chooseVault("")
    }

    StudioSettingsSection {
        //% "Vault"
        title: qsTrId("export.settings.vault.section")
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            spacing: 12
            VaultStatusRows {
                Layout.fillWidth: true
                vaultState: pane.viewModel.vaultState
                vaultName: pane.viewModel.vaultName
                vaultPath: pane.viewModel.vaultPath
                unavailableReason: pane.viewModel.unavailableReason
            }
            CorvaneButton {
                objectName: "exportChooseVault"
                visible: pane.viewModel.canChooseVault
                variant: CorvaneButton.Secondary
                //% "Choose Folder…"
                text: qsTrId("export.settings.chooseVault")
                onClicked: folderDialog.open()
            }
        }
        StudioSettingsNote {
            //% "Exported notes are written into this folder, for example a notes vault."
            text: qsTrId("export.settings.vault.choosePathHint")
        }
        StudioSettingsNote {
            objectName: "exportVaultError"
            visible: pane.viewModel.errorMessage.length > 0
            color: SystemColorToken.orange
            text: pane.viewModel.errorMessage
        }
    }

    StudioSettingsSection {
        //% "A folder below the vault for exported notes. Leave it empty to use raw/."
        footer: qsTrId("export.settings.destinationSubfolder.footnote")
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            StudioText {
                font: StudioFont.sans(13)
                color: StudioPalette.text
                //% "Destination subfolder"
                text: qsTrId("export.settings.destinationSubfolder.label")
            }
            TextField {
                id: subfolder
                objectName: "exportDestinationSubfolder"
                Layout.fillWidth: true
                //% "Meetings/2025"
                placeholderText: qsTrId("export.settings.destinationSubfolder.placeholder")
                text: pane.viewModel.destinationSubfolder
                onTextEdited: pane.viewModel.destinationSubfolder = subfolder.text
            }
        }
    }

    StudioSettingsSection {
        //% "Layout"
        title: qsTrId("export.settings.layout.header")
        // Positioned rather than laid out: a repeated row layout with a
        // wrapping description was placed over its neighbour.
        Column {
            id: layoutFolders
            Layout.fillWidth: true
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            spacing: 8
            Repeater {
                model: pane.viewModel.layoutFolders
                delegate: Item {
                    id: folderRow
                    required property string name
                    required property string description
                    width: layoutFolders.width
                    height: Math.max(folderName.height, folderDescription.height)
                    StudioSymbol {
                        id: folderIcon
                        anchors.verticalCenter: folderName.verticalCenter
                        name: "folder"
                        size: 14
                        color: SystemColorToken.secondary
                    }
                    StudioText {
                        id: folderName
                        objectName: "exportLayoutFolder"
                        x: folderIcon.width + 8
                        font: StudioFont.mono(13)
                        color: StudioPalette.text
                        text: folderRow.name + "/"
                    }
                    StudioText {
                        id: folderDescription
                        x: folderName.x + folderName.width + 8
                        width: folderRow.width - x
                        anchors.baseline: folderName.baseline
                        wrapMode: Text.WordWrap
                        font: StudioFont.sans(11)
                        color: SystemColorToken.secondary
                        text: folderRow.description
                    }
                }
            }
        }
    }

    StudioSettingsSection {
        objectName: "exportAutoExport"
        visible: pane.configured
        //% "Automatic Export"
        title: qsTrId("autoExport.settings.section")
        StudioSwitch {
            objectName: "exportAutoExportEnabled"
            Layout.fillWidth: true
            //% "Export each new transcript to the vault"
            text: qsTrId("autoExport.settings.enable.title")
            checked: pane.viewModel.autoExportEnabled
            onToggled: pane.viewModel.autoExportEnabled = checked
        }
        StudioSettingsNote {
            //% "When a transcription finishes, its Markdown note is written into the vault."
            text: qsTrId("autoExport.settings.enable.footer")
        }
        StudioSwitch {
            objectName: "exportAutoExportSourcePage"
            Layout.fillWidth: true
            enabled: pane.viewModel.autoExportEnabled
            //% "Also write the source page"
            text: qsTrId("autoExport.settings.sourcePage.title")
            checked: pane.viewModel.autoExportCreateSourcePage
            onToggled: pane.viewModel.autoExportCreateSourcePage = checked
        }
        StudioSettingsNote {
            //% "The source page in source/ records where the note came from."
            text: qsTrId("autoExport.settings.sourcePage.footer")
        }
        StudioSwitch {
            objectName: "exportAutoExportNotion"
            Layout.fillWidth: true
            visible: pane.viewModel.hasNotion
            enabled: pane.viewModel.autoExportEnabled && pane.viewModel.notionConnected
            //% "Also export to Notion"
            text: qsTrId("notion.autoExport.subToggle")
            checked: pane.viewModel.autoExportNotionEnabled
            onToggled: pane.viewModel.autoExportNotionEnabled = checked
        }
        StudioSettingsNote {
            objectName: "exportNotionHint"
            visible: pane.viewModel.hasNotion && !pane.viewModel.notionConnected
            //% "Connect Notion and choose a database in Integrations to export there too."
            text: qsTrId("notion.autoExport.disabled.hint")
        }
    }
}
