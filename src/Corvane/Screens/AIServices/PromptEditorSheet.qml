import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The prompt editor: the heading (edit or new), the title field, the prompt
// text in a framed multi-line editor at least 140 high, then Cancel (Escape)
// and Save (Return in the title field). Save waits for a title besides
// spaces and tabs; what is typed is stored as typed. A save that fails keeps
// the sheet open with the reason.
StudioSheet {
    id: sheet

    property PromptEditorViewModel editor: null
    property string errorMessage
    signal saveRequested
    signal cancelRequested

    objectName: "promptEditor"
    width: Math.max(460, implicitWidth)
    height: Math.max(320, implicitHeight)
    focus: true
    visible: sheet.editor !== null && sheet.editor.open
    onRejected: sheet.cancelRequested()

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        StudioText {
            objectName: "promptEditorHeading"
            font: StudioFont.sans(15, Font.DemiBold)
            color: StudioPalette.text
            text: sheet.editor !== null && sheet.editor.isEdit
                //% "Edit Prompt"
                ? qsTrId("settings.promptEditor.title.edit")
                //% "New Prompt"
                : qsTrId("settings.promptEditor.title.create")
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            StudioText {
                font: StudioFont.sans(13)
                color: StudioPalette.text
                //% "Title"
                text: qsTrId("settings.promptEditor.titleField")
            }
            TextField {
                objectName: "promptTitleField"
                Layout.fillWidth: true
                focus: true
                selectByMouse: true
                color: StudioPalette.text
                placeholderText: qsTrId("settings.promptEditor.titleField")
                text: sheet.editor !== null ? sheet.editor.title : ""
                onTextEdited: sheet.editor.title = text
                onAccepted: if (sheet.editor.canSave) sheet.saveRequested()
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 4
            StudioText {
                font: StudioFont.sans(13)
                color: StudioPalette.text
                //% "Prompt"
                text: qsTrId("settings.promptEditor.bodyField")
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumHeight: 140
                radius: 6
                color: "transparent"
                border.width: 1
                border.color: Qt.rgba(SystemColorToken.secondary.r, SystemColorToken.secondary.g,
                                      SystemColorToken.secondary.b, 0.3)
                ScrollView {
                    anchors.fill: parent
                    anchors.margins: 6
                    TextArea {
                        objectName: "promptBodyField"
                        wrapMode: TextEdit.Wrap
                        selectByMouse: true
                        font: StudioFont.sans(13)
                        color: StudioPalette.text
                        background: null
                        text: sheet.editor !== null ? sheet.editor.body : ""
                        onTextChanged: if (sheet.editor !== null && sheet.editor.open) sheet.editor.body = text
                    }
                }
            }
        }
        StudioText {
            objectName: "promptEditorError"
            Layout.fillWidth: true
            visible: text.length > 0
            wrapMode: Text.Wrap
            font: StudioFont.sans(12)
            color: SystemColorToken.red
            text: sheet.errorMessage
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Item {
                Layout.fillWidth: true
            }
            CorvaneButton {
                objectName: "promptCancel"
                variant: CorvaneButton.Secondary
                //% "Cancel"
                text: qsTrId("common.cancel")
                onClicked: sheet.cancelRequested()
            }
            CorvaneButton {
                objectName: "promptSave"
                enabled: sheet.editor !== null && sheet.editor.canSave
                //% "Save"
                text: qsTrId("common.save")
                onClicked: sheet.saveRequested()
            }
        }
    }
}
