pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// Below both meeting bodies: how many further recordings the meeting has
// (those in the trash left out) and, for each that has a transcript, a link
// that opens it. Nothing while there are none.
ColumnLayout {
    id: footer

    required property MeetingDetailViewModel viewModel
    property real fontSize: 18

    readonly property real captionSize: Math.max(footer.fontSize - 4, 11)
    readonly property real linkSize: Math.max(footer.fontSize - 3, 12)

    objectName: "moreRecordingsFooter"
    visible: footer.viewModel.moreRecordingsCount > 0
    spacing: 8

    StudioText {
        objectName: "moreRecordingsHeading"
        Layout.topMargin: 12
        font: StudioFont.sans(footer.captionSize, Font.DemiBold)
        color: StudioPalette.textDim
        //% "%n more recording(s) in this meeting"
        text: qsTrId("meeting.body.moreRecordings.footer", footer.viewModel.moreRecordingsCount)
    }
    Repeater {
        model: footer.viewModel.moreRecordings
        delegate: AbstractButton {
            id: link

            required property string recordingId
            required property string title
            required property string transcriptId

            objectName: "moreRecording-" + link.recordingId
            visible: link.transcriptId.length > 0
            enabled: footer.viewModel.canOpenTranscripts
            Accessible.name: link.title
            //% "Opens the transcript of this recording"
            Accessible.description: qsTrId("meeting.body.moreRecordings.openHint")
            onClicked: footer.viewModel.openTranscript(link.transcriptId)
            contentItem: RowLayout {
                spacing: 4
                StudioSymbol {
                    name: "waveform"
                    size: footer.linkSize
                    color: StudioPalette.textDim
                }
                StudioText {
                    font: StudioFont.sans(footer.linkSize)
                    color: StudioPalette.accent
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    text: link.title
                }
            }
        }
    }
}
