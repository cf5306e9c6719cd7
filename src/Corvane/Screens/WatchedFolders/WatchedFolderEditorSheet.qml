pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The editor of one watched folder: its name and its destination subfolder
// below the vault. Open while the view model edits a folder; Save is off
// while the name is blank; closing it any other way cancels the edit.
StudioSheet {
    id: sheet

    property WatchedFoldersSettingsViewModel viewModel: null
    readonly property bool editing: sheet.viewModel !== null && sheet.viewModel.editingId.length > 0

    objectName: "watchedFolderEditor"
    width: 480
    height: 360
    //% "Edit Watched Folder"
    title: qsTrId("settings.watchedFolders.editSheet.title")

    onEditingChanged: {
        if (!sheet.editing) {
            sheet.close();
            return;
        }
        nameField.text = sheet.viewModel.draftDisplayName;
        subfolderField.text = sheet.viewModel.draftSubfolder;
        sheet.open();
    }
    onClosed: {
        if (sheet.editing)
            sheet.viewModel.cancelEdit();
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        Caption {
            //% "Folder"
            text: qsTrId("settings.watchedFolders.editSheet.section.identity")
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            StudioText {
                font: StudioFont.sans(13)
                //% "Name"
                text: qsTrId("settings.watchedFolders.editSheet.displayName.label")
            }
            TextField {
                id: nameField
                objectName: "folderNameField"
                Layout.fillWidth: true
                selectByMouse: true
                //% "Folder name"
                placeholderText: qsTrId("settings.watchedFolders.editSheet.displayName.placeholder")
            }
        }
        Caption {
            Layout.topMargin: 8
            //% "Destination"
            text: qsTrId("settings.watchedFolders.editSheet.section.destination")
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            StudioText {
                font: StudioFont.sans(13)
                //% "Subfolder"
                text: qsTrId("settings.watchedFolders.editSheet.destinationSubfolder.label")
            }
            TextField {
                id: subfolderField
                objectName: "folderSubfolderField"
                Layout.fillWidth: true
                selectByMouse: true
                //% "Meetings/Imported"
                placeholderText: qsTrId("settings.watchedFolders.editSheet.destinationSubfolder.placeholder")
            }
        }
        StudioText {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            font: StudioFont.sans(11)
            color: SystemColorToken.secondary
            //% "Notes of this folder's files go to this folder below the vault. Leave it empty for the vault's usual place; a path that leaves the vault is ignored."
            text: qsTrId("settings.watchedFolders.editSheet.destinationSubfolder.footnote")
        }
        Item {
            Layout.fillHeight: true
        }
    }

    footer: RowLayout {
        spacing: 8
        Item {
            Layout.fillWidth: true
        }
        CorvaneButton {
            objectName: "folderEditCancel"
            Layout.bottomMargin: 16
            variant: CorvaneButton.Secondary
            //% "Cancel"
            text: qsTrId("common.cancel")
            onClicked: sheet.viewModel.cancelEdit()
        }
        CorvaneButton {
            objectName: "folderEditSave"
            Layout.rightMargin: 20
            Layout.bottomMargin: 16
            variant: CorvaneButton.Primary
            enabled: nameField.text.trim().length > 0
            //% "Save"
            text: qsTrId("settings.watchedFolders.editSheet.save")
            onClicked: sheet.viewModel.commitEdit(nameField.text, subfolderField.text)
        }
    }

    component Caption: StudioText {
        Layout.fillWidth: true
        font: StudioFont.sans(12, Font.DemiBold)
        color: SystemColorToken.secondary
    }
}
