import QtQuick
import Corvane.Screens

// One display block of the reading view, drawn with the row of its kind: a
// paragraph row, a marker rule or a take-break rule. Made by a list view as
// it scrolls, so a long transcript never has a row per block up front.
Loader {
    id: delegate

    required property string kind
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
        }
    }
    Component {
        id: marker
        StudioFinishedMarkerRule {
            objectName: "markerRule"
        }
    }
    Component {
        id: takeBreak
        StudioFinishedTakeBreakRule {
            objectName: "takeBreakRule"
        }
    }

    // The row follows the block's values (a reused delegate gets new ones).
    onLoaded: {
        const row = delegate.item
        row["width"] = Qt.binding(() => delegate.width)
        if (delegate.kind === "paragraph") {
            row["timecode"] = Qt.binding(() => delegate.timecode)
            row["speakerTag"] = Qt.binding(() => delegate.speakerTag)
            row["speakerColor"] = Qt.binding(() => delegate.speakerColor)
            row["body"] = Qt.binding(() => delegate.body)
            row["isCurrent"] = Qt.binding(() => delegate.isCurrent)
            row["searchTerm"] = Qt.binding(() => delegate.searchTerm)
        } else if (delegate.kind === "marker") {
            row["label"] = Qt.binding(() => delegate.label)
            row["timecode"] = Qt.binding(() => delegate.timecode)
        } else {
            row["takeIndex"] = Qt.binding(() => delegate.takeIndex)
            row["startTimecode"] = Qt.binding(() => delegate.timecode)
        }
    }
}
