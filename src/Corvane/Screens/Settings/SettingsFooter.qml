import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem

// The note that closes a settings card: what the card's rows do, in the dim
// caption style.
StudioText {
    Layout.fillWidth: true
    wrapMode: Text.WordWrap
    font: StudioFont.sans(12)
    color: StudioPalette.textDim
}
