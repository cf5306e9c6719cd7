pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem

// A recording marker inside the reading view: bookmark glyph, the italic
// serif label, a hairline fading from the accent, the timecode; inset 24 pt
// above, 18 pt below and 94 pt at the leading edge. Read as one heading.
Item {
    id: rule

    property string label
    property string timecode

    implicitHeight: line.implicitHeight + 24 + 18
    Accessible.role: Accessible.Heading
    //% "Marker %1 at %2"
    Accessible.name: qsTrId("studio.finished.transcript.a11y.marker %@ %@").arg(rule.label).arg(rule.timecode)

    RowLayout {
        id: line
        x: 94
        y: 24
        width: rule.width - 94
        spacing: 14

        StudioSymbol {
            name: "bookmark.fill"
            size: 14
            color: StudioPalette.accent
        }
        StudioText {
            objectName: "markerLabel"
            Layout.maximumWidth: line.width * 0.7
            wrapMode: Text.Wrap
            font.family: StudioFont.serif(18).family
            font.pixelSize: 18
            font.italic: true
            tracking: -0.3
            lineHeightMultiple: 1.2
            color: StudioPalette.accent
            text: rule.label
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop {
                    position: 0
                    color: Qt.rgba(StudioPalette.accent.r, StudioPalette.accent.g, StudioPalette.accent.b, 0.4)
                }
                GradientStop {
                    position: 1
                    color: "transparent"
                }
            }
        }
        StudioText {
            objectName: "markerTimecode"
            font: StudioFont.mono(10)
            tracking: 0.4
            color: StudioPalette.textFaint
            text: rule.timecode
        }
    }
}
