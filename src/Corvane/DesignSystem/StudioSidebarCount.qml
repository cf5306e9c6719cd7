import QtQml
import Corvane.DesignSystem

// A sidebar entry's count: a whole number in the user's locale, mono 11 in
// textFaint (the mono face keeps digits of equal width).
StudioText {
    property int count

    text: StudioFormat.count(count)
    font: StudioFont.mono(11)
    tracking: 0.4
    lineHeightMultiple: 1.4
    color: StudioPalette.textFaint
}
