pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// Recently Deleted: the recordings in the trash, each with Restore and Delete
// permanently; "Empty Trash" and a search field in the header. Both ways of
// deleting for good ask first. The empty state when the trash (or the
// search) shows nothing.
StudioScreen {
    id: screen

    required property TrashViewModel viewModel
    // What the confirmation deletes: one recording's id, or "" for all.
    property string pendingDeletion: ""

    screenModel: screen.viewModel

    function confirm(recordingId: string) {
        screen.pendingDeletion = recordingId
        confirmDelete.open()
    }

    toolbar: [
        Rectangle {
            objectName: "trashSearch"
            Layout.preferredWidth: searchRow.implicitWidth + 16
            Layout.preferredHeight: searchRow.implicitHeight + 8
            radius: 8
            color: SystemColorToken.controlBackground
            //% "Search recently deleted"
            Accessible.name: qsTrId("trash.search.label")

            RowLayout {
                id: searchRow
                anchors.centerIn: parent
                spacing: 4
                StudioSymbol {
                    name: "magnifyingglass"
                    size: 12
                    color: SystemColorToken.secondary
                    Accessible.ignored: true
                }
                TextField {
                    id: field
                    objectName: "trashSearchField"
                    Layout.minimumWidth: 160
                    background: null
                    //% "Search history…"
                    placeholderText: qsTrId("trash.search.placeholder")
                    text: screen.viewModel.searchText
                    selectByMouse: true
                    onTextEdited: screen.viewModel.searchText = field.text
                }
            }
        },
        ToolButton {
            id: emptyButton
            objectName: "emptyTrashButton"
            enabled: screen.viewModel.trashedCount > 0
            //% "Empty Trash"
            Accessible.name: qsTrId("trash.emptyTrash")
            //% "Permanently delete every item in the trash"
            Accessible.description: qsTrId("trash.emptyTrash.hint")
            ToolTip.visible: emptyButton.hovered
            ToolTip.text: qsTrId("trash.emptyTrash")
            onClicked: screen.confirm("")
            contentItem: StudioSymbol {
                name: "trash"
                size: 14
                color: emptyButton.enabled ? StudioPalette.textDim : StudioPalette.textGhost
            }
        }
    ]

    StudioEmptyState {
        objectName: "trashEmpty"
        anchors.fill: parent
        visible: screen.viewModel.recordings.count === 0
        systemImage: "trash"
        //% "The trash is empty"
        title: qsTrId("trash.empty.title")
        //% "Recordings you delete stay here until you restore them or delete them for good."
        subtitle: qsTrId("trash.empty.subtitle")
    }


    ListView {
        id: list
        objectName: "trashList"
        visible: screen.viewModel.recordings.count > 0
        anchors.fill: parent
        anchors.leftMargin: 22
        anchors.rightMargin: 22
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: screen.viewModel.recordings
        // Of a known height, not a Column, which learns its height only when
        // polished: the list would first make a delegate for every row.
        delegate: Item {
            id: entry

            required property string recordingId
            required property string title
            required property string when
            required property string duration
            required property string fileSize
            required property int source

            width: list.width
            height: trashRow.height + divider.height

            RowLayout {
                id: trashRow
                objectName: "trashRow_" + entry.recordingId
                width: entry.width
                height: 52
                spacing: 10

                StudioSourceTag {
                    Layout.leftMargin: 14
                    kind: entry.source
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    StudioText {
                        Layout.fillWidth: true
                        elide: Text.ElideRight
                        font: StudioFont.sans(13, Font.Medium)
                        color: StudioPalette.text
                        text: entry.title
                    }
                    StudioText {
                        Layout.fillWidth: true
                        elide: Text.ElideRight
                        font: StudioFont.sans(11)
                        color: StudioPalette.textDim
                        //% "Deleted %1"
                        text: qsTrId("trash.row.deleted").arg(entry.when)
                    }
                }
                StudioText {
                    Layout.preferredWidth: 70
                    font: StudioFont.mono(11)
                    color: StudioPalette.textFaint
                    text: entry.duration
                }
                StudioText {
                    Layout.preferredWidth: 70
                    horizontalAlignment: Text.AlignRight
                    font: StudioFont.mono(11)
                    color: StudioPalette.textFaint
                    text: entry.fileSize
                }
                CorvaneButton {
                    objectName: "restoreButton"
                    variant: CorvaneButton.Secondary
                    //% "Restore"
                    text: qsTrId("trash.restore")
                    onClicked: screen.viewModel.restore(entry.recordingId)
                }
                CorvaneButton {
                    objectName: "deleteButton"
                    variant: CorvaneButton.Destructive
                    Layout.rightMargin: 14
                    //% "Delete Permanently"
                    text: qsTrId("trash.deletePermanently")
                    onClicked: screen.confirm(entry.recordingId)
                }
            }
            Rectangle {
                id: divider
                y: trashRow.height
                width: entry.width
                height: 1
                color: StudioPalette.border
            }
        }
    }

    StudioConfirmation {
        id: confirmDelete
        objectName: "confirmPermanentDelete"
        title: screen.pendingDeletion.length > 0
               //% "Delete this recording permanently?"
               ? qsTrId("trash.confirm.one.title")
               //% "Empty the trash?"
               : qsTrId("trash.confirm.all.title")
        //% "The transcript and the audio files are removed from this computer. This cannot be undone."
        message: qsTrId("trash.confirm.body")
        actionText: screen.pendingDeletion.length > 0 ? qsTrId("trash.deletePermanently") : qsTrId("trash.emptyTrash")
        cancelButton.objectName: "confirmPermanentDeleteCancel"
        actionButton.objectName: "confirmPermanentDeleteAccept"
        onConfirmed: {
            if (screen.pendingDeletion.length > 0)
                screen.viewModel.deletePermanently(screen.pendingDeletion)
            else
                screen.viewModel.emptyTrash()
        }
    }
}
