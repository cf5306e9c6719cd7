import QtQuick
import QtQuick.Controls
import Corvane.DesignSystem

// A sidebar section caption: small, upper case, in the palette's faint text.
Label {
    topPadding: 22
    bottomPadding: 8
    leftPadding: 18
    rightPadding: 18
    color: StudioPalette.textFaint
    font.pixelSize: 10
    font.weight: Font.DemiBold
    font.capitalization: Font.AllUppercase
    font.letterSpacing: 0.8
    elide: Text.ElideRight
}
