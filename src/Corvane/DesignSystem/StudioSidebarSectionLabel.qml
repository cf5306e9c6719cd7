import QtQuick
import Corvane.DesignSystem

// A sidebar section caption: upper-case mono 10 semibold in textFaint,
// padded 22 above, 8 below and 18 at the sides, full width.
StudioText {
    id: label

    property string title

    text: title.toUpperCase()
    font: StudioFont.mono(10, Font.DemiBold)
    tracking: 0.8
    lineHeightMultiple: 1
    color: StudioPalette.textFaint
    topPadding: 22
    bottomPadding: 8
    leftPadding: 18
    rightPadding: 18
    implicitHeight: metricsHeight + topPadding + bottomPadding
    elide: Text.ElideRight

    readonly property real metricsHeight: fontMetrics.height

    FontMetrics {
        id: fontMetrics
        font: label.font
    }
}
