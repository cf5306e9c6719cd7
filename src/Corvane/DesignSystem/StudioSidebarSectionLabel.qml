import QtQuick
import Corvane.DesignSystem

// A sidebar section caption: upper-case mono 10 semibold in textFaint,
// padded 22 above, 8 below and 18 at the sides, full width.
StudioText {

    property string title

    text: title.toUpperCase()
    font: StudioFont.mono(10, Font.DemiBold)
    tracking: 0.8
    lineHeightMultiple: 1
    color: StudioPalette.textFaint
    topPadding: 22
    trailingPadding: 8
    leftPadding: 18
    rightPadding: 18
    elide: Text.ElideRight
}
