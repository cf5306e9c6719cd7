import QtQuick
import Corvane.Screens

// One display block of the reading view, drawn with the row of its kind: a
// paragraph row, a marker rule or a take-break rule. Made by a list view as
// it scrolls, so a long transcript never has a row per block up front.
Loader {
    id: delegate

    required property int index
    required property string kind
    required property string blockId
    required property string timecode
    required property string speakerTag
    required property string speakerColor
    required property string body
    required property bool isCurrent
    required property string label
    required property int takeIndex
    property string searchTerm: ""

    objectName: "block-" + delegate.kind
    sourceComponent: delegate.kind === "paragraph" ? paragraph : delegate.kind === "marker" ? marker : takeBreak

    Component {
        id: paragraph
        StudioFinishedParagraphRow {
            objectName: "paragraphRow"
            width: delegate.width
            timecode: delegate.timecode
            speakerTag: delegate.speakerTag
            speakerColor: delegate.speakerColor
            body: delegate.body
            isCurrent: delegate.isCurrent
            searchTerm: delegate.searchTerm
        }
    }
    Component {
        id: marker
        StudioFinishedMarkerRule {
            objectName: "markerRule"
            width: delegate.width
            label: delegate.label
            timecode: delegate.timecode
        }
    }
    Component {
        id: takeBreak
        StudioFinishedTakeBreakRule {
            objectName: "takeBreakRule"
            width: delegate.width
            takeIndex: delegate.takeIndex
            startTimecode: delegate.timecode
        }
    }
}
