pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The speaker edit sheet over a draft: the name, one of eight colours, one of
// six symbols, and Delete (after a confirmation). Done saves once and closes;
// a save that fails keeps the sheet open with the reason. Cancel closes and
// changes nothing. Suggest opens the name suggestions, whose choice lands in
// the draft.
StudioSheet {
    id: sheet

    property SpeakerEditViewModel editor: null

    function openFor(editor) {
        if (editor === null)
            return
        sheet.editor = editor
        sheet.open()
    }

    objectName: "speakerEditSheet"
    width: 420
    //% "Edit Speaker"
    title: qsTrId("settings.speakers.edit.title")

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        StudioText {
            font: StudioFont.sans(12, Font.DemiBold)
            color: SystemColorToken.secondary
            //% "Name"
            text: qsTrId("settings.speakers.edit.nameLabel")
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            TextField {
                objectName: "speakerName"
                Layout.fillWidth: true
                selectByMouse: true
                text: sheet.editor ? sheet.editor.name : ""
                onTextEdited: sheet.editor.name = text
            }
            CorvaneButton {
                objectName: "speakerSuggestName"
                variant: CorvaneButton.Secondary
                //% "Suggest…"
                text: qsTrId("settings.speakers.edit.suggestName")
                systemImage: "person.crop.circle.fill"
                onClicked: nameSuggest.openFor(sheet.editor.nameSuggest())
            }
        }
        StudioText {
            font: StudioFont.sans(12, Font.DemiBold)
            color: SystemColorToken.secondary
            //% "Colour"
            text: qsTrId("settings.speakers.edit.colorLabel")
        }
        Flow {
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: sheet.editor ? sheet.editor.palette : []
                delegate: AbstractButton {
                    id: swatch
                    required property string modelData
                    readonly property bool selected: sheet.editor !== null && sheet.editor.colorHex === swatch.modelData
                    objectName: "speakerColor"
                    implicitWidth: 32
                    implicitHeight: 32
                    Accessible.name: swatch.modelData
                    Accessible.checked: swatch.selected
                    onClicked: sheet.editor.colorHex = swatch.modelData
                    background: Rectangle {
                        radius: 16
                        color: StudioFormat.hexColor(swatch.modelData, SystemColorToken.secondary)
                        Rectangle {
                            anchors.fill: parent
                            anchors.margins: 2
                            radius: width / 2
                            color: "transparent"
                            border.width: 2
                            border.color: SystemColorToken.primary
                            visible: swatch.selected
                        }
                    }
                }
            }
        }
        StudioText {
            font: StudioFont.sans(12, Font.DemiBold)
            color: SystemColorToken.secondary
            //% "Avatar"
            text: qsTrId("settings.speakers.edit.avatarLabel")
        }
        Flow {
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: sheet.editor ? sheet.editor.symbols : []
                delegate: AbstractButton {
                    id: tile
                    required property string modelData
                    readonly property bool selected: sheet.editor !== null && sheet.editor.avatarSymbol === tile.modelData
                    objectName: "speakerSymbol"
                    implicitWidth: 36
                    implicitHeight: 36
                    Accessible.name: tile.modelData
                    Accessible.checked: tile.selected
                    onClicked: sheet.editor.avatarSymbol = tile.modelData
                    background: Rectangle {
                        radius: 8
                        color: tile.selected ? Qt.rgba(SystemColorToken.accent.r, SystemColorToken.accent.g,
                                                       SystemColorToken.accent.b, 0.2)
                                             : Qt.rgba(0.5, 0.5, 0.5, 0.1)
                        border.width: tile.selected ? 2 : 0
                        border.color: SystemColorToken.accent
                    }
                    contentItem: Item {
                        StudioSymbol {
                            anchors.centerIn: parent
                            name: tile.modelData
                            size: 18
                            color: SystemColorToken.primary
                        }
                    }
                }
            }
        }
        StudioText {
            objectName: "speakerEditError"
            Layout.fillWidth: true
            visible: text.length > 0
            font: StudioFont.sans(12)
            color: SystemColorToken.red
            wrapMode: Text.Wrap
            text: sheet.editor ? sheet.editor.errorMessage : ""
        }
        CorvaneButton {
            objectName: "speakerDelete"
            variant: CorvaneButton.Destructive
            //% "Delete Speaker"
            text: qsTrId("settings.speakers.edit.deleteButton")
            systemImage: "trash"
            onClicked: deleteConfirmation.open()
        }
    }

    footer: RowLayout {
        spacing: 8
        Item {
            Layout.fillWidth: true
        }
        CorvaneButton {
            objectName: "speakerCancel"
            Layout.bottomMargin: 16
            variant: CorvaneButton.Secondary
            //% "Cancel"
            text: qsTrId("common.cancel")
            onClicked: sheet.reject()
        }
        CorvaneButton {
            objectName: "speakerDone"
            Layout.rightMargin: 20
            Layout.bottomMargin: 16
            variant: CorvaneButton.Primary
            //% "Done"
            text: qsTrId("common.done")
            onClicked: {
                if (sheet.editor.save())
                    sheet.accept()
            }
        }
    }

    SpeakerNameSuggestSheet {
        id: nameSuggest
    }

    StudioConfirmation {
        id: deleteConfirmation
        objectName: "speakerDeleteConfirmation"
        //% "Delete this speaker?"
        title: qsTrId("settings.speakers.delete.confirmTitle")
        message: sheet.editor ? sheet.editor.deleteMessage : ""
        actionText: qsTrId("settings.speakers.edit.deleteButton")
        cancelButton.objectName: "speakerDeleteCancel"
        actionButton.objectName: "speakerDeleteConfirm"
        onConfirmed: {
            if (sheet.editor.deleteSpeaker())
                sheet.accept()
        }
    }
}
