pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The transcript's speakers, each renamed in place: a field per speaker
// (its colour dot, the name, how many segments it speaks) that saves on
// Return when the trimmed text is not empty and differs from the name.
Popup {
    id: popover

    required property var speakers
    signal rename(string speakerId, string name)

    objectName: "speakersPopover"
    width: 300
    padding: 14
    modal: false
    focus: true

    // Floats over the page as the menus beside it do.
    background: StudioPopupFrame {
        radius: StudioMetrics.radiusCard
    }

    ColumnLayout {
        objectName: "speakersList"
        width: parent.width
        spacing: 8

        StudioText {
            Layout.fillWidth: true
            font: StudioFont.serif(16)
            color: StudioPalette.text
            //% "Speakers"
            text: qsTrId("transcript.marginalia.speakers.title")
        }
        Repeater {
            model: popover.speakers
            delegate: RowLayout {
                id: speakerRow

                required property string speakerId
                required property string name
                required property string color
                required property int segmentCount

                Layout.fillWidth: true
                spacing: 8

                Rectangle {
                    Layout.preferredWidth: 10
                    Layout.preferredHeight: 10
                    radius: 5
                    color: speakerRow.color.length > 0 ? speakerRow.color : StudioPalette.accent
                }
                TextField {
                    objectName: "speakerName"
                    Layout.fillWidth: true
                    text: speakerRow.name
                    selectByMouse: true
                    //% "Speaker name"
                    placeholderText: qsTrId("transcript.marginalia.speakers.placeholder")
                    onAccepted: {
                        const trimmed = text.trim();
                        if (trimmed.length > 0 && trimmed !== speakerRow.name)
                            popover.rename(speakerRow.speakerId, trimmed);
                    }
                }
                StudioText {
                    font.family: StudioFont.mono(11).family
                    font.pixelSize: 11
                    color: StudioPalette.textDim
                    text: speakerRow.segmentCount
                }
            }
        }
    }
}
