pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The meeting read as speaker blocks: a chip with the speaker's name (or the
// unknown-speaker chip), the block's time span unless compact, and its text
// with the page's search text highlighted; then the count of segments left
// out for having no speaker, and the footer of further recordings.
ListView {
    id: meetingBody

    required property MeetingDetailViewModel viewModel

    readonly property real fontSize: meetingBody.viewModel.fontSize
    readonly property bool compact: meetingBody.viewModel.compactMode
    readonly property real captionSize: Math.max(meetingBody.fontSize - 4, 11)

    objectName: "meetingTranscriptBody"
    clip: true
    topMargin: 20
    // Room after the blocks for the footer below.
    bottomMargin: 20 + bodyFooter.height
    leftMargin: 20
    rightMargin: 20
    spacing: meetingBody.compact ? 12 : 20
    model: meetingBody.viewModel.blocks
    ScrollBar.vertical: ScrollBar {
        policy: ScrollBar.AsNeeded
    }

    delegate: ColumnLayout {
        id: block

        required property string blockId
        required property bool hasSpeaker
        required property string speakerName
        required property string speakerColor
        required property string timeText
        required property string body

        objectName: "meetingBlock"
        width: meetingBody.width - meetingBody.leftMargin - meetingBody.rightMargin
        spacing: meetingBody.compact ? 4 : 6

        RowLayout {
            Layout.topMargin: 4
            spacing: 8

            RowLayout {
                objectName: "speakerChip"
                spacing: 4
                Accessible.role: Accessible.StaticText
                Accessible.name: block.hasSpeaker ? block.speakerName : unknownLabel.text
                Rectangle {
                    implicitWidth: 8
                    implicitHeight: 8
                    radius: 4
                    color: block.hasSpeaker ? StudioFormat.hexColor(block.speakerColor, StudioPalette.accent)
                                            : StudioPalette.textDim
                }
                StudioText {
                    id: unknownLabel
                    font: StudioFont.sans(12, Font.Medium)
                    color: block.hasSpeaker ? StudioFormat.hexColor(block.speakerColor, StudioPalette.accent)
                                            : StudioPalette.textDim
                    //% "Unknown speaker"
                    text: block.hasSpeaker ? block.speakerName : qsTrId("meeting.body.transcript.unknownSpeaker")
                }
            }
            StudioText {
                visible: !meetingBody.compact
                font: StudioFont.sans(12)
                color: StudioPalette.textDim
                //% "·"
                text: qsTrId("meeting.body.transcript.speakerSeparator")
            }
            StudioText {
                objectName: "blockTime"
                visible: !meetingBody.compact
                font: StudioFont.mono(meetingBody.captionSize)
                color: StudioPalette.textDim
                text: block.timeText
                //% "Start time"
                Accessible.name: qsTrId("transcript.segment.timestamp")
            }
        }
        TextEdit {
            objectName: "blockText"
            Layout.fillWidth: true
            Layout.bottomMargin: 4
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.RichText
            font: StudioFont.sans(meetingBody.fontSize)
            color: StudioPalette.text
            selectionColor: StudioPalette.accentDim
            text: ReadingFormat.highlightedBody(block.body, meetingBody.viewModel.searchText)
        }
    }

    // A plain child of the list's content placed after the last block: this
    // document's components are bound, and Qt 6.4 cannot make a view's footer
    // component from such a document.
    ColumnLayout {
        id: bodyFooter
        x: meetingBody.leftMargin
        y: meetingBody.originY + meetingBody.contentHeight + meetingBody.spacing
        width: meetingBody.width - meetingBody.leftMargin - meetingBody.rightMargin
        spacing: 0
        StudioText {
            objectName: "unspokenFooter"
            Layout.topMargin: 8
            visible: meetingBody.viewModel.unspokenCount > 0
            font: StudioFont.sans(meetingBody.captionSize)
            color: StudioPalette.textDim
            //% "%n segment(s) without a speaker hidden"
            text: qsTrId("meeting.body.unspokenSegments.footer", meetingBody.viewModel.unspokenCount)
        }
        MoreRecordingsFooter {
            Layout.fillWidth: true
            viewModel: meetingBody.viewModel
            fontSize: meetingBody.fontSize
        }
    }
}
