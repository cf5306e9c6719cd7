import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// Records one key chord: the current chord and a button; the button starts
// recording (a capture area takes the keyboard focus) and the next key press
// with Ctrl, Alt or Super becomes the chord. The field stores nothing: it
// emits chordCaptured with the chord's stored form and its owner saves it.
// A refused key leaves it recording; the button (Cancel then) stops without
// a change.
RowLayout {
    id: field

    // The chord's stored form ("control,option,command,d").
    property string chord
    property bool isRecording: false

    signal chordCaptured(string storageString)
    signal chordRefused

    spacing: 12

    StudioText {
        objectName: "chordLabel"
        visible: !field.isRecording
        Layout.minimumWidth: 120
        font: StudioFont.mono(15)
        color: StudioPalette.text
        text: capture.displayString(field.chord)
        Accessible.name: capture.spokenDescription(field.chord)
    }
    KeystrokeCaptureArea {
        id: capture
        objectName: "chordCapture"
        visible: field.isRecording
        Layout.preferredWidth: 180
        Layout.preferredHeight: 28
        focus: field.isRecording
        onVisibleChanged: if (visible) forceActiveFocus()
        onCaptured: storageString => {
            field.chordCaptured(storageString)
            field.isRecording = false
        }
        onRefused: field.chordRefused()

        Rectangle {
            anchors.fill: parent
            radius: 6
            color: "transparent"
            border.width: 1.5
            border.color: SystemColorToken.accent
        }
        StudioText {
            anchors.centerIn: parent
            font: StudioFont.mono(13)
            color: SystemColorToken.secondary
            //% "Press a shortcut…"
            text: qsTrId("dictation.hotkey.capture.prompt")
        }
    }
    Item {
        Layout.fillWidth: true
    }
    CorvaneButton {
        objectName: "chordButton"
        variant: CorvaneButton.Secondary
        //% "Record Shortcut"
        readonly property string recordText: qsTrId("dictation.hotkey.capture.button")
        //% "Cancel"
        readonly property string cancelText: qsTrId("common.cancel")
        text: field.isRecording ? cancelText : recordText
        onClicked: field.isRecording = !field.isRecording
    }
}
