pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem

// The booth's three capsule pills: new take, marker and note, each with its
// shortcut; the pill of the action in progress is highlighted.
FocusScope {
    id: bar

    // "newTake", "marker", "note" or empty.
    property string activePill
    signal newTake
    signal marker
    signal note

    implicitWidth: pills.implicitWidth
    implicitHeight: pills.implicitHeight

    RowLayout {
        id: pills
        anchors.fill: parent
        spacing: 8

        Repeater {
            //% "New take"
            model: [{ id: "newTake", symbol: "plus.circle", label: qsTrId("studio.booth.markBar.newTake"), keys: "Ctrl+T",
                      //% "Start a new take"
                      hint: qsTrId("studio.booth.markBar.a11y.newTake") },
                    //% "Marker"
                    { id: "marker", symbol: "bookmark", label: qsTrId("studio.booth.markBar.marker"), keys: "Ctrl+M",
                      //% "Drop a marker at this moment"
                      hint: qsTrId("studio.booth.markBar.a11y.marker") },
                    //% "Note"
                    { id: "note", symbol: "note.text", label: qsTrId("studio.booth.markBar.note"), keys: "Ctrl+N",
                      //% "Write a note pinned to this moment"
                      hint: qsTrId("studio.booth.markBar.a11y.note") }]

            AbstractButton {
                id: pill

                required property var modelData
                readonly property bool active: bar.activePill === pill.modelData.id

                objectName: "markPill_" + pill.modelData.id
                Accessible.name: pill.modelData.label
                Accessible.description: pill.modelData.hint
                onClicked: {
                    if (pill.modelData.id === "newTake")
                        bar.newTake()
                    else if (pill.modelData.id === "marker")
                        bar.marker()
                    else
                        bar.note()
                }
                implicitWidth: pill.contentItem.implicitWidth + 28
                implicitHeight: 34
                background: Rectangle {
                    radius: height / 2
                    color: pill.active ? StudioPalette.accentDim : (pill.hovered ? StudioPalette.surfaceHi : StudioPalette.surface)
                    border.width: 1
                    border.color: pill.active ? StudioPalette.accent : StudioPalette.borderHi
                }
                leftPadding: 14
                rightPadding: 14
                contentItem: RowLayout {
                        spacing: 6
                        StudioSymbol {
                            name: pill.active && pill.modelData.id === "marker" ? "bookmark.fill" : pill.modelData.symbol
                            size: 12
                            color: pill.active ? StudioPalette.accent : StudioPalette.textDim
                        }
                        StudioText {
                            font: StudioFont.sans(12.5, Font.Medium)
                            color: StudioPalette.text
                            text: pill.modelData.label
                        }
                        StudioText {
                            font: StudioFont.mono(10)
                            color: StudioPalette.textFaint
                            text: pill.modelData.keys
                        }
                }
            }
        }
    }
}
