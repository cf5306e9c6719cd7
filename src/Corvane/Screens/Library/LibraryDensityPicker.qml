pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem

// The library's density switch: cards or rows, a two-segment control at most
// 110 wide. `showsRows` is the current choice; `chosen` carries a new one.
Rectangle {
    id: picker

    property bool showsRows: false

    signal chosen(bool rows)

    implicitWidth: 110
    implicitHeight: 26
    radius: 6
    color: StudioPalette.surface
    border.color: StudioPalette.border
    border.width: 1
    Accessible.role: Accessible.Grouping
    //% "Display"
    Accessible.name: qsTrId("transcriptions.density.label")

    RowLayout {
        anchors.fill: parent
        anchors.margins: 2
        spacing: 2

        Repeater {
            //% "Cards"
            model: [{ rows: false, symbol: "square.grid.2x2", label: qsTrId("transcriptions.density.cards"), name: "densityCards" },
                    //% "Rows"
                    { rows: true, symbol: "list.bullet", label: qsTrId("transcriptions.density.rows"), name: "densityRows" }]
            delegate: Rectangle {
                id: segment
                required property var modelData
                readonly property bool isSelected: segment.modelData.rows === picker.showsRows

                objectName: segment.modelData.name
                Layout.fillWidth: true
                Layout.fillHeight: true
                radius: 4
                color: segment.isSelected ? StudioPalette.surfaceHi : "transparent"
                Accessible.role: Accessible.Button
                Accessible.name: segment.modelData.label
                Accessible.checked: segment.isSelected

                StudioSymbol {
                    anchors.centerIn: parent
                    name: segment.modelData.symbol
                    size: 12
                    color: segment.isSelected ? StudioPalette.text : StudioPalette.textDim
                }
                TapHandler {
                    onTapped: picker.chosen(segment.modelData.rows)
                }
            }
        }
    }
}
