import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem

// The note card: the time it is pinned to and the take, a text field that
// has the focus as soon as it shows, Esc to cancel and Save (Ctrl+Return).
Rectangle {
    id: composer

    property string pinnedTimecode
    property string takeLabel
    property string text
    signal edited(string text)
    signal cancel
    signal save

    // The field takes the keyboard each time the card shows.
    onVisibleChanged: if (visible) field.forceActiveFocus()

    implicitWidth: 520
    implicitHeight: column.implicitHeight + 32
    radius: 12
    // Opaque and a step lighter than the booth, so the card reads over the
    // live transcript behind it in either scheme.
    color: StudioPalette.backgroundGradientTop
    border.width: 1
    border.color: StudioPalette.borderHi

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 16
        spacing: 10

        RowLayout {
            spacing: 8
            StudioSymbol {
                name: "note.text"
                size: 12
                color: StudioPalette.accent
            }
            StudioText {
                objectName: "notePinnedTo"
                font: StudioFont.mono(11, Font.DemiBold)
                color: StudioPalette.accent
                //% "Pinned to %1"
                text: qsTrId("studio.booth.noteComposer.pinnedTo").arg(composer.pinnedTimecode)
            }
            StudioText {
                font: StudioFont.sans(12)
                color: StudioPalette.textDim
                text: composer.takeLabel
            }
        }
        TextArea {
            id: field
            objectName: "noteField"
            Layout.fillWidth: true
            Layout.preferredHeight: 96
            wrapMode: TextEdit.Wrap
            font: StudioFont.sans(14)
            color: StudioPalette.text
            //% "What happened here?"
            placeholderText: qsTrId("studio.booth.noteComposer.placeholder")
            text: composer.text
            onTextChanged: if (field.text !== composer.text) composer.edited(field.text)
            Keys.onEscapePressed: composer.cancel()
            Keys.onPressed: event => {
                if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                        && (event.modifiers & Qt.ControlModifier)) {
                    event.accepted = true
                    composer.save()
                }
            }
            background: Rectangle {
                radius: 8
                color: StudioPalette.surface
                border.width: 1
                border.color: StudioPalette.border
            }
        }
        RowLayout {
            Layout.fillWidth: true
            StudioText {
                Layout.fillWidth: true
                font: StudioFont.mono(10)
                color: StudioPalette.textFaint
                //% "Esc to cancel"
                text: qsTrId("studio.booth.noteComposer.escHint")
            }
            Button {
                objectName: "noteSave"
                highlighted: true
                //% "Save note"
                text: qsTrId("studio.booth.noteComposer.save")
                onClicked: composer.save()
            }
        }
    }
}
