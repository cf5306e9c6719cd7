pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem

// A small card of this week's numbers: an upper-case eyebrow (mono 10
// semibold, tracking 0.8, in textFaint, 4 above the lines), then one line per
// row, 8 apart: the label (sans 12 in textDim) at the leading edge and the
// value (mono 16 in text) at the trailing edge, at least 10 apart, on one
// baseline. Inset 14, on a surface card with a 1-point border, radius 8.
// `rows` is a list model with the roles label and value, shown verbatim.
Rectangle {
    id: card

    property string eyebrow
    property var rows: null
    readonly property int rowCount: lines.count

    implicitWidth: column.implicitWidth + 28
    implicitHeight: column.implicitHeight + 28
    radius: 8
    color: StudioPalette.surface
    border.color: StudioPalette.border
    border.width: 1
    Accessible.role: Accessible.Grouping
    Accessible.name: card.eyebrow

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 14
        spacing: 8

        StudioText {
            objectName: "weeklyStatsEyebrow"
            Layout.fillWidth: true
            Layout.bottomMargin: 4
            text: card.eyebrow.toLocaleUpperCase()
            font: StudioFont.mono(10, Font.DemiBold)
            tracking: 0.8
            color: StudioPalette.textFaint
        }

        Repeater {
            id: lines
            objectName: "weeklyStatsRows"
            model: card.rows

            delegate: Item {
                id: line

                required property string label
                required property string value

                objectName: "weeklyStatsRow"
                Layout.fillWidth: true
                implicitWidth: labelText.implicitWidth + 10 + valueText.implicitWidth
                implicitHeight: Math.max(labelText.implicitHeight, valueText.implicitHeight)
                Accessible.role: Accessible.StaticText
                Accessible.name: line.label + " " + line.value

                StudioText {
                    id: labelText
                    objectName: "weeklyStatsLabel"
                    anchors.left: parent.left
                    anchors.right: valueText.left
                    anchors.rightMargin: 10
                    anchors.baseline: valueText.baseline
                    text: line.label
                    font: StudioFont.sans(12)
                    color: StudioPalette.textDim
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
                StudioText {
                    id: valueText
                    objectName: "weeklyStatsValue"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: line.value
                    font: StudioFont.mono(16)
                    color: StudioPalette.text
                    Accessible.ignored: true
                }
            }
        }
    }
}
