pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The watched-folders pane: the folders (each with its switch and a menu to
// rename, set the destination, show, move or remove it), adding one through
// the folder dialog or by typing its path, and background watching with the
// helper's status, the files waiting in its spool and its last error.
StudioSettingsPane {
    id: pane

    required property WatchedFoldersSettingsViewModel viewModel
    // For tests: the editor sheet (it lives in the window's overlay).
    readonly property alias editor: editor

    Component.onCompleted: pane.viewModel.appear()

    FolderDialog {
        id: folderDialog
        //% "Choose a Folder to Watch"
        title: qsTrId("settings.watchedFolders.list.dialogTitle")
        onAccepted: pane.viewModel.addFolderURL(folderDialog.selectedFolder)
    }

    WatchedFolderEditorSheet {
        id: editor
        viewModel: pane.viewModel
    }

    StudioText {
        objectName: "watchedFoldersError"
        Layout.fillWidth: true
        visible: pane.viewModel.errorMessage.length > 0
        wrapMode: Text.WordWrap
        font: StudioFont.sans(12)
        color: SystemColorToken.red
        text: pane.viewModel.errorMessage
    }

    StudioSettingsSection {
        //% "Watched Folders"
        title: qsTrId("settings.watchedFolders.list.header")
        //% "New audio and video files in these folders are transcribed while Corvane runs."
        footer: qsTrId("settings.watchedFolders.list.footer")

        RowLayout {
            objectName: "watchedFoldersEmpty"
            Layout.fillWidth: true
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            visible: folderRows.count === 0
            spacing: 8
            Accessible.role: Accessible.StaticText
            Accessible.name: emptyTitle.text + ". " + emptySubtitle.text
            StudioSymbol {
                name: "tray"
                size: 18
                color: SystemColorToken.secondary
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                StudioText {
                    id: emptyTitle
                    Layout.fillWidth: true
                    font: StudioFont.sans(13)
                    //% "No watched folders"
                    text: qsTrId("settings.watchedFolders.list.empty.title")
                }
                StudioText {
                    id: emptySubtitle
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    font: StudioFont.sans(11)
                    color: SystemColorToken.secondary
                    //% "Add a folder and Corvane transcribes every audio or video file that lands in it."
                    text: qsTrId("settings.watchedFolders.list.empty.subtitle")
                }
            }
        }

        Repeater {
            id: folderRows
            objectName: "folderRows"
            model: pane.viewModel.folders

            delegate: RowLayout {
                id: row
                required property string folderId
                required property string displayName
                required property string folderPath
                required property string destination
                required property bool folderEnabled
                required property bool canMoveUp
                required property bool canMoveDown
                required property bool available
                required property bool watched

                // For tests: the row's menu (it lives in the window's overlay).
                readonly property alias menu: folderMenu

                objectName: "folderRow-" + row.displayName
                Layout.fillWidth: true
                Layout.topMargin: 4
                Layout.bottomMargin: 4
                spacing: 8

                StudioSymbol {
                    Layout.topMargin: 2
                    name: row.available && row.watched ? "folder" : "exclamationmark.triangle.fill"
                    size: 16
                    color: row.available && row.watched ? StudioPalette.accent : SystemColorToken.orange
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    StudioText {
                        objectName: "folderName"
                        Layout.fillWidth: true
                        font: StudioFont.sans(13)
                        elide: Text.ElideRight
                        text: row.displayName
                    }
                    StudioText {
                        objectName: "folderPath"
                        Layout.fillWidth: true
                        font: StudioFont.sans(11)
                        color: SystemColorToken.secondary
                        elide: Text.ElideMiddle
                        maximumLineCount: 1
                        text: row.folderPath
                    }
                    StudioText {
                        objectName: "folderDestination"
                        Layout.fillWidth: true
                        visible: row.destination.length > 0
                        font: StudioFont.sans(11)
                        color: SystemColorToken.secondary
                        elide: Text.ElideMiddle
                        text: "→ " + row.destination + "/"
                    }
                    StudioText {
                        objectName: "folderUnavailable"
                        Layout.fillWidth: true
                        visible: !row.available
                        wrapMode: Text.WordWrap
                        font: StudioFont.sans(11)
                        color: SystemColorToken.orange
                        //% "This folder is missing or cannot be read, so nothing in it is imported."
                        text: qsTrId("settings.watchedFolders.list.row.unavailable")
                    }
                    StudioText {
                        objectName: "folderUnwatched"
                        Layout.fillWidth: true
                        visible: row.available && !row.watched
                        wrapMode: Text.WordWrap
                        font: StudioFont.sans(11)
                        color: SystemColorToken.orange
                        //% "This folder is not being watched right now."
                        text: qsTrId("settings.watchedFolders.list.row.unwatched")
                    }
                }
                StudioSwitch {
                    objectName: "folderSwitch"
                    checked: row.folderEnabled
                    //% "Watch this folder"
                    Accessible.name: qsTrId("settings.watchedFolders.list.row.enabledToggle")
                    onToggled: {
                        pane.viewModel.setEnabled(row.folderId, checked);
                        checked = Qt.binding(() => row.folderEnabled);
                    }
                }
                CorvaneButton {
                    objectName: "folderMenuButton"
                    variant: CorvaneButton.Secondary
                    systemImage: "ellipsis"
                    //% "Folder actions"
                    Accessible.name: qsTrId("settings.watchedFolders.list.row.menu.label")
                    onClicked: folderMenu.popup()
                }
                Menu {
                    id: folderMenu
                    objectName: "folderMenu"
                    MenuItem {
                        objectName: "renameFolder"
                        //% "Rename…"
                        text: qsTrId("settings.watchedFolders.list.row.menu.rename")
                        onTriggered: pane.viewModel.beginEdit(row.folderId)
                    }
                    MenuItem {
                        objectName: "setFolderDestination"
                        //% "Set Destination…"
                        text: qsTrId("settings.watchedFolders.list.row.menu.setDestination")
                        onTriggered: pane.viewModel.beginEdit(row.folderId)
                    }
                    MenuItem {
                        objectName: "showFolder"
                        //% "Show in Files"
                        text: qsTrId("settings.watchedFolders.list.row.menu.showInFinder")
                        onTriggered: pane.viewModel.showInFileManager(row.folderId)
                    }
                    MenuSeparator {}
                    MenuItem {
                        objectName: "moveFolderUp"
                        enabled: row.canMoveUp
                        //% "Move Up"
                        text: qsTrId("settings.watchedFolders.list.row.menu.moveUp")
                        onTriggered: pane.viewModel.moveFolderUp(row.folderId)
                    }
                    MenuItem {
                        objectName: "moveFolderDown"
                        enabled: row.canMoveDown
                        //% "Move Down"
                        text: qsTrId("settings.watchedFolders.list.row.menu.moveDown")
                        onTriggered: pane.viewModel.moveFolderDown(row.folderId)
                    }
                    MenuSeparator {}
                    MenuItem {
                        objectName: "removeFolder"
                        //% "Remove"
                        text: qsTrId("settings.watchedFolders.list.row.menu.remove")
                        onTriggered: pane.viewModel.removeFolder(row.folderId)
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            CorvaneButton {
                objectName: "addFolderButton"
                variant: CorvaneButton.Secondary
                systemImage: "plus.circle"
                //% "Add Folder…"
                text: qsTrId("settings.watchedFolders.list.addButton")
                onClicked: folderDialog.open()
            }
            TextField {
                id: typedPath
                objectName: "typedFolderPath"
                Layout.fillWidth: true
                selectByMouse: true
                //% "or type a folder path, e.g. ~/Recordings"
                placeholderText: qsTrId("settings.watchedFolders.list.pathPlaceholder")
                onAccepted: {
                    if (pane.viewModel.addFolderPath(typedPath.text))
                        typedPath.clear();
                }
            }
            CorvaneButton {
                objectName: "addTypedFolder"
                variant: CorvaneButton.Secondary
                enabled: typedPath.text.trim().length > 0
                //% "Add"
                text: qsTrId("settings.watchedFolders.list.addPath")
                onClicked: {
                    if (pane.viewModel.addFolderPath(typedPath.text))
                        typedPath.clear();
                }
            }
        }
    }

    StudioSettingsSection {
        //% "Background"
        title: qsTrId("settings.watchedFolders.background.header")
        //% "A small helper starts when you log in and notes new files; Corvane imports them at its next start."
        footer: qsTrId("settings.watchedFolders.background.toggle.caption")

        StudioSwitch {
            objectName: "runInBackgroundSwitch"
            Layout.fillWidth: true
            checked: pane.viewModel.runInBackground
            //% "Keep watching when Corvane is closed"
            text: qsTrId("settings.watchedFolders.background.toggle.label")
            onToggled: {
                pane.viewModel.setRunInBackground(checked);
                checked = Qt.binding(() => pane.viewModel.runInBackground);
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            RowLayout {
                objectName: "helperStatus"
                spacing: 8
                Accessible.role: Accessible.StaticText
                Accessible.name: statusText.text
                StudioSymbol {
                    name: pane.viewModel.helperIsInstalled ? "checkmark.circle.fill" : "circle"
                    size: 12
                    color: pane.viewModel.helperIsInstalled ? StudioPalette.accent : SystemColorToken.secondary
                }
                StudioText {
                    id: statusText
                    objectName: "helperStatusText"
                    font: StudioFont.sans(11)
                    color: SystemColorToken.secondary
                    text: pane.viewModel.helperIsInstalled
                        //% "Background watcher is on"
                        ? qsTrId("settings.watchedFolders.background.status.on")
                        //% "Background watcher is off"
                        : qsTrId("settings.watchedFolders.background.status.off")
                }
            }
            StudioText {
                objectName: "pendingSpoolCount"
                visible: pane.viewModel.pendingSpoolCount > 0
                font: StudioFont.sans(11)
                color: SystemColorToken.secondary
                //% "%n file(s) found in the background wait to be imported"
                text: qsTrId("settings.watchedFolders.background.status.pendingSpoolCount", pane.viewModel.pendingSpoolCount)
            }
            RowLayout {
                objectName: "helperError"
                visible: pane.viewModel.helperError.length > 0
                spacing: 8
                Accessible.role: Accessible.StaticText
                Accessible.name: pane.viewModel.helperError
                StudioSymbol {
                    name: "exclamationmark.triangle.fill"
                    size: 12
                    color: SystemColorToken.red
                }
                StudioText {
                    objectName: "helperErrorText"
                    font: StudioFont.sans(11)
                    color: SystemColorToken.red
                    text: pane.viewModel.helperError
                }
            }
        }
    }
}
