pragma ComponentBehavior: Bound

import QtQml.Models
import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem

// The reading view's side rail: the markers (the current one highlighted
// with an accent bar), the takes and the notes, each section shown only when
// it has rows, a divider only between two shown sections. A row reports its
// id when its kind has a listener (`tappable…`); otherwise it is plain.
Item {
    id: rail

    // Roles entryId, label, timecode, isCurrent.
    property var outline: null
    // Roles takeId, name, durationDisplay, isCurrent.
    property var takes: null
    // Roles noteId, timecode, body.
    property var notes: null
    property bool tappableMarkers: false
    property bool tappableTakes: false
    property bool tappableNotes: false

    readonly property int outlineCount: rail.outline ? rail.outline.count : 0
    readonly property int takeCount: rail.takes ? rail.takes.count : 0
    readonly property int noteCount: rail.notes ? rail.notes.count : 0

    // An outline row's height: one line of its label or timecode (or its
    // symbol) and its padding.
    readonly property real outlineRowHeight: Math.max(10, labelMetrics.height, timecodeMetrics.height) + 12

    signal markerTapped(string id)
    signal takeTapped(string id)
    signal noteTapped(string id)

    FontMetrics {
        id: labelMetrics
        font: StudioFont.sans(12)
    }
    FontMetrics {
        id: timecodeMetrics
        font: StudioFont.mono(10)
    }

    Rectangle {
        width: 1
        height: rail.height
        color: StudioPalette.border
        z: 1
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: sections.implicitHeight + 22
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: sections
            x: 18
            y: 4
            width: rail.width - 36
            spacing: 16

            ColumnLayout {
                objectName: "outlineSection"
                visible: rail.outlineCount > 0
                Layout.fillWidth: true
                spacing: 10
                StudioText {
                    id: outlineHeader
                    font: StudioFont.mono(10, Font.DemiBold)
                    tracking: 0.8
                    color: StudioPalette.textFaint
                    //% "OUTLINE · %1"
                    text: qsTrId("studio.finished.outline.header %lld").arg(rail.outlineCount)
                }
                // A marker's row is made once it comes within two screens
                // below the rail's view, and kept: a recording with hundreds
                // of markers opens without making rows nobody sees. The rows
                // made are always the first ones, one under the other; the
                // rest hold their place at a row's height (a row is one
                // line, so its place is known before layout).
                Item {
                    id: outlineRows
                    Layout.fillWidth: true
                    Layout.leftMargin: -2
                    readonly property real pitch: rail.outlineRowHeight + madeColumn.spacing
                    readonly property int unmade: rail.outlineCount - madeRows.madeCount
                    implicitHeight: madeColumn.height + (outlineRows.unmade > 0
                        ? outlineRows.unmade * outlineRows.pitch - (madeRows.madeCount > 0 ? 0 : madeColumn.spacing) : 0)
                    // Where the rows start in the rail's content.
                    readonly property real rowsTop: sections.y + outlineHeader.height + 10
                    readonly property int near: flick.height > 0 && rail.outlineCount > 0
                        ? Math.max(0, Math.min(rail.outlineCount, Math.floor((flick.contentY + 2 * flick.height
                                                                               - outlineRows.rowsTop) / outlineRows.pitch) + 1))
                        : 0
                    // The most rows the view has come near to; they stay made.
                    property int reach: 0
                    onNearChanged: outlineRows.make()
                    Component.onCompleted: outlineRows.make()
                    function make() {
                        outlineRows.reach = Math.max(outlineRows.reach, outlineRows.near)
                        madeRows.makeFirst(outlineRows.reach)
                    }
                    // Rows inserted among the made ones are made too, so the
                    // made rows stay the first ones.
                    // The linter knows Connections only from QtQml's own type
                    // files, which Debian keeps in a package the program does
                    // not need.
                    // qmllint disable
                    Connections {
                        target: rail.outline
                        function onRowsInserted() {
                            Qt.callLater(outlineRows.make)
                        }
                    }
                    // The same for the delegate model's types (QtQml.Models).
                    DelegateModel {
                        id: madeRows
                        model: rail.outline
                        groups: [
                            DelegateModelGroup {
                                name: "made"
                            }
                        ]
                        filterOnGroup: "made"
                        readonly property int madeCount: madeRows.count
                        // Makes the first `rows` rows (those that are there).
                        function makeFirst(rows: int) {
                            const first = Math.min(rows, madeRows.items.count)
                            if (first > 0)
                                madeRows.items.addGroups(0, first, "made")
                        }
                        delegate: Rectangle {
                            id: entry
                            required property string entryId
                            required property string label
                            required property string timecode
                            required property bool isCurrent
                            objectName: "outlineRow"
                            width: outlineRows.width
                            implicitHeight: entryRow.implicitHeight + 12
                            height: entry.implicitHeight
                            radius: 6
                            color: entry.isCurrent ? StudioPalette.surfaceHi : "transparent"
                            Accessible.role: rail.tappableMarkers ? Accessible.Button : Accessible.StaticText
                            //% "%1 at %2"
                            Accessible.name: qsTrId("transcript.marginalia.outline.a11y.marker.label %@ %@").arg(entry.label).arg(entry.timecode)
                            Rectangle {
                                width: 2
                                height: parent.height
                                color: entry.isCurrent ? StudioPalette.accent : "transparent"
                            }
                            RowLayout {
                                id: entryRow
                                x: 8
                                y: 6
                                width: parent.width - 16
                                spacing: 8
                                StudioSymbol {
                                    name: "bookmark"
                                    size: 10
                                    color: entry.isCurrent ? StudioPalette.accent : StudioPalette.textFaint
                                }
                                StudioText {
                                    Layout.fillWidth: true
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    font: StudioFont.sans(12)
                                    color: entry.isCurrent ? StudioPalette.text : StudioPalette.textDim
                                    text: entry.label
                                }
                                StudioText {
                                    font: StudioFont.mono(10)
                                    tracking: 0.4
                                    color: StudioPalette.textFaint
                                    text: entry.timecode
                                }
                            }
                            TapHandler {
                                enabled: rail.tappableMarkers
                                onTapped: rail.markerTapped(entry.entryId)
                            }
                        }
                    }
                    // qmllint enable
                    Column {
                        id: madeColumn
                        width: outlineRows.width
                        spacing: 1
                        Repeater {
                            model: madeRows
                        }
                    }
                }
            }
            Rectangle {
                visible: rail.outlineCount > 0 && (rail.takeCount > 0 || rail.noteCount > 0)
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: StudioPalette.border
            }
            ColumnLayout {
                objectName: "takesSection"
                visible: rail.takeCount > 0
                Layout.fillWidth: true
                spacing: 10
                StudioText {
                    font: StudioFont.mono(10, Font.DemiBold)
                    tracking: 0.8
                    color: StudioPalette.textFaint
                    //% "TAKES · %1"
                    text: qsTrId("studio.finished.takes.header %lld").arg(rail.takeCount)
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    Repeater {
                        model: rail.takes
                        delegate: RowLayout {
                            id: take
                            required property string takeId
                            required property string name
                            required property string durationDisplay
                            required property bool isCurrent
                            objectName: "takeRow"
                            Layout.fillWidth: true
                            spacing: 8
                            Rectangle {
                                Layout.preferredWidth: 4
                                Layout.preferredHeight: 4
                                radius: 2
                                color: take.isCurrent ? StudioPalette.accent : StudioPalette.textFaint
                            }
                            StudioText {
                                Layout.fillWidth: true
                                elide: Text.ElideRight
                                font: StudioFont.sans(12)
                                color: take.isCurrent ? StudioPalette.text : StudioPalette.textDim
                                text: take.name
                            }
                            StudioText {
                                font: StudioFont.mono(10)
                                tracking: 0.4
                                color: StudioPalette.textFaint
                                text: take.durationDisplay
                            }
                            TapHandler {
                                enabled: rail.tappableTakes
                                onTapped: rail.takeTapped(take.takeId)
                            }
                        }
                    }
                }
            }
            Rectangle {
                visible: rail.takeCount > 0 && rail.noteCount > 0
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: StudioPalette.border
            }
            ColumnLayout {
                objectName: "notesSection"
                visible: rail.noteCount > 0
                Layout.fillWidth: true
                spacing: 10
                StudioText {
                    font: StudioFont.mono(10, Font.DemiBold)
                    tracking: 0.8
                    color: StudioPalette.textFaint
                    //% "NOTES · %1"
                    text: qsTrId("studio.finished.notes.header %lld").arg(rail.noteCount)
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    Repeater {
                        model: rail.notes
                        delegate: Rectangle {
                            id: note
                            required property string noteId
                            required property string timecode
                            required property string body
                            objectName: "noteCard"
                            Layout.fillWidth: true
                            implicitHeight: noteColumn.implicitHeight + 16
                            radius: 8
                            color: StudioPalette.surface
                            border.color: StudioPalette.border
                            border.width: 1
                            Column {
                                id: noteColumn
                                x: 10
                                y: 8
                                width: parent.width - 20
                                spacing: 3
                                StudioText {
                                    font: StudioFont.mono(10)
                                    tracking: 0.4
                                    color: StudioPalette.accent
                                    text: note.timecode
                                }
                                StudioText {
                                    width: parent.width
                                    wrapMode: Text.Wrap
                                    font: StudioFont.serif(12)
                                    tracking: -0.05
                                    lineHeightMultiple: 1.2
                                    color: StudioPalette.text
                                    text: note.body
                                }
                            }
                            TapHandler {
                                enabled: rail.tappableNotes
                                onTapped: rail.noteTapped(note.noteId)
                            }
                        }
                    }
                }
            }
        }
    }
}
