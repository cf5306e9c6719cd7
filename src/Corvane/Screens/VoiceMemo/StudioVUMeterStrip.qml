pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The two-channel segmented level meter: a row per channel of its letter,
// `segments` cells that light from the left (the top four red, the five
// below them full accent, the rest dimmed accent) and the decibel readout.
ColumnLayout {
    id: meter

    property real leftLevel: 0
    property real rightLevel: 0
    property int segments: 32

    spacing: 4
    Accessible.role: Accessible.Indicator
    //% "Input level"
    Accessible.name: qsTrId("studio.vuMeter.a11y.label")
    Accessible.description: BoothMeter.accessibleValue(meter.leftLevel, meter.rightLevel)

    Repeater {
        model: [{ letter: "L", left: true }, { letter: "R", left: false }]

        RowLayout {
            id: channel

            required property var modelData
            readonly property real level: channel.modelData.left ? meter.leftLevel : meter.rightLevel

            Layout.fillWidth: true
            spacing: 6

            StudioText {
                Layout.preferredWidth: 8
                font: StudioFont.mono(9.5, Font.Medium)
                color: StudioPalette.textDim
                text: channel.modelData.letter
            }
            // One painted item per channel: it repaints only when a cell
            // lights or goes out.
            StudioSegmentMeter {
                objectName: "vuCells_" + channel.modelData.letter
                Layout.fillWidth: true
                Layout.preferredHeight: 6
                segments: meter.segments
                level: channel.level
                accentColor: StudioPalette.accent
                alertColor: StudioPalette.red
                unlitColor: Qt.rgba(1, 240 / 255, 220 / 255, 0.06)
                unlitBorderColor: StudioAppearance.dark ? "transparent" : StudioPalette.border
            }
            StudioText {
                Layout.preferredWidth: 38
                horizontalAlignment: Text.AlignRight
                font: StudioFont.mono(9.5)
                color: StudioPalette.textFaint
                text: BoothMeter.decibelReadout(channel.level)
            }
        }
    }
}
