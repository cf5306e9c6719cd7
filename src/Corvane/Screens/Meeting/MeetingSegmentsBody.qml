pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Corvane.DesignSystem
import Corvane.Screens

// The meeting read segment by segment, each a segment row whose menu moves
// it to another speaker, marks it a favourite or ignores it (saved by the
// page's view model), the page's search highlighted in its text; a divider under each; the footer of further
// recordings at the end.
ListView {
    id: body

    required property MeetingDetailViewModel viewModel

    readonly property bool compact: body.viewModel.compactMode

    objectName: "meetingSegmentsBody"
    clip: true
    topMargin: 12
    // Room after the rows for the footer of further recordings.
    bottomMargin: 12 + (moreRecordings.visible ? moreRecordings.height : 0)
    model: body.viewModel.segments
    ScrollBar.vertical: ScrollBar {
        policy: ScrollBar.AsNeeded
    }

    // Of a known height, not a Column, which learns its height only when
    // polished: the list would first make a delegate for every segment.
    delegate: Item {
        id: entry

        required property string segmentId
        required property real startSeconds
        required property string text
        required property bool isIgnored
        required property bool isFavorite
        required property bool isCurrent
        required property string speakerId
        required property string speakerName
        required property string speakerColor

        width: body.width
        height: segmentRow.implicitHeight + divider.height

        SegmentRow {
            id: segmentRow
            objectName: "meetingSegmentRow"
            x: 20
            width: entry.width - 40
            segmentId: entry.segmentId
            startSeconds: entry.startSeconds
            text: entry.text
            isIgnored: entry.isIgnored
            isFavorite: entry.isFavorite
            isCurrent: false
            speakerId: entry.speakerId
            speakerName: entry.speakerName
            speakerColor: entry.speakerColor
            fontSize: body.viewModel.fontSize
            startTimestampOffset: body.viewModel.startTimestampOffset
            speakers: body.viewModel.speakers
            isCompact: body.compact
            searchText: body.viewModel.searchText
            onReassign: (segmentId, speakerId) => body.viewModel.reassignSpeaker(segmentId, speakerId)
            onToggleFavorite: segmentId => body.viewModel.toggleFavorite(segmentId)
            onToggleIgnored: segmentId => body.viewModel.toggleIgnored(segmentId)
        }
        Rectangle {
            id: divider
            objectName: "segmentDivider"
            y: segmentRow.implicitHeight
            x: body.compact ? 20 : 80
            width: entry.width - x
            height: 1
            color: StudioPalette.border
        }
    }

    // A plain child of the list's content placed after the last row: this
    // document's components are bound, and Qt 6.4 cannot make a view's footer
    // component from such a document.
    MoreRecordingsFooter {
        id: moreRecordings
        x: 20
        y: body.originY + body.contentHeight
        width: body.width - 40
        viewModel: body.viewModel
        fontSize: body.viewModel.fontSize
    }
}
