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
            Row {
                id: cells
                objectName: "vuCells_" + channel.modelData.letter
                Layout.fillWidth: true
                Layout.preferredHeight: 6
                spacing: 1.5

                readonly property real cellWidth: meter.segments > 0
                                                  ? (cells.width - (meter.segments - 1) * cells.spacing) / meter.segments : 0
                // Lit cells, for tests and the accessible value.
                readonly property int litCount: {
                    let lit = 0
                    for (let i = 0; i < meter.segments; ++i)
                        if (BoothMeter.segmentLit(i, meter.segments, channel.level))
                            ++lit
                    return lit
                }

                Repeater {
                    model: meter.segments

                    Rectangle {
                        required property int index
                        readonly property int tone: BoothMeter.segmentTone(index, meter.segments, channel.level)

                        width: cells.cellWidth
                        height: 6
                        color: tone === 3 ? StudioPalette.red
                                          : tone === 2 ? StudioPalette.accent
                                                       : tone === 1 ? Qt.rgba(StudioPalette.accent.r, StudioPalette.accent.g, StudioPalette.accent.b, 0.85)
                                                                    : Qt.rgba(1, 240 / 255, 220 / 255, 0.06)
                        border.width: tone === 0 && !StudioAppearance.dark ? 1 : 0
                        border.color: StudioPalette.border
                    }
                }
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
