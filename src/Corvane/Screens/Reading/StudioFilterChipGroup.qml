pragma ComponentBehavior: Bound

import QtQuick
import Corvane.DesignSystem

// A segmented row of small text chips over any selection value: the chip
// whose value equals `selection` shows selected; clicking a chip writes its
// value (also when it is already selected). `options` is a list of
// { value, label } with the label already translated.
Rectangle {
    id: group

    property var options: []
    property var selection

    signal selected(var value)

    implicitWidth: chips.implicitWidth + 4
    implicitHeight: chips.implicitHeight + 4
    radius: 6
    color: StudioPalette.surface
    border.color: StudioPalette.border
    border.width: 1
    Accessible.role: Accessible.Grouping

    Row {
        id: chips
        x: 2
        y: 2
        spacing: 4

        Repeater {
            model: group.options
            delegate: Rectangle {
                id: chip
                required property var modelData
                readonly property bool isSelected: chip.modelData.value === group.selection

                objectName: "filterChip"
                implicitWidth: label.implicitWidth + 20
                implicitHeight: label.implicitHeight + 8
                radius: 4
                color: chip.isSelected ? StudioPalette.surfaceHi : "transparent"
                Accessible.role: Accessible.Button
                Accessible.name: chip.modelData.label
                Accessible.checked: chip.isSelected

                StudioText {
                    id: label
                    anchors.centerIn: parent
                    font: StudioFont.sans(11.5, Font.Medium)
                    tracking: -0.05
                    color: chip.isSelected ? StudioPalette.text : StudioPalette.textDim
                    text: chip.modelData.label
                }
                TapHandler {
                    onTapped: {
                        group.selection = chip.modelData.value
                        group.selected(chip.modelData.value)
                    }
                }
            }
        }
    }
}
