import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem

// A note in a settings section: what the rows near it do, in the dim caption
// style, wrapping to the section's width.
StudioText {
    Layout.fillWidth: true
    wrapMode: Text.WordWrap
    font: StudioFont.sans(12)
    color: StudioPalette.textDim
}
