import QtQuick
import Corvane.Screens

// One display block of the reading view, drawn with the row of its kind: a
// paragraph row, a marker rule or a take-break rule. Made by a list view as
// it scrolls, so a long transcript never has a row per block up front. A
// right click on a paragraph asks for its menu; a click on a marker rule
// asks to scroll to it.
Loader {
    id: delegate

    required property string blockId
    required property var segmentIds
    required property string kind
    required property string timecode
    required property string speakerTag
    required property string speakerColor
    required property string body
    required property bool isCurrent
    required property string label
    required property int takeIndex
    property string searchTerm: ""

    signal paragraphMenuRequested(var segmentIds, Item from, real x, real y)
    signal markerTapped(string markerId)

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

    // A paragraph's right click (right clicks only, over the row; set once
    // made: the lint of Qt 6.4 does not know the type of the buttons flag; 2
    // is Qt.RightButton).
    MouseArea {
        id: paragraphMenuArea
        anchors.fill: parent
        z: 1
        enabled: delegate.kind === "paragraph"
        onClicked: mouse => delegate.paragraphMenuRequested(delegate.segmentIds, paragraphMenuArea, mouse.x, mouse.y)
        Component.onCompleted: paragraphMenuArea.acceptedButtons = 2
    }
    // A marker rule scrolls to itself when clicked.
    TapHandler {
        enabled: delegate.kind === "marker"
        onTapped: delegate.markerTapped(delegate.blockId)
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
