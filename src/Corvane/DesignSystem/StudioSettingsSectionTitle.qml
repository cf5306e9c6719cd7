import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem

// A settings section's title: small upper-case mono letters in the faint
// text colour, a heading for screen readers. StudioSettingsSection draws one
// above its card; a pane whose list lays out its own rows puts one above
// each run of rows.
StudioText {
    property string title

    Layout.fillWidth: true
    Layout.leftMargin: 4
    Layout.rightMargin: 4
    visible: title.length > 0
    text: title.toUpperCase()
    font: StudioFont.mono(10, Font.DemiBold)
    tracking: 0.8
    color: StudioPalette.textFaint
    Accessible.role: Accessible.Heading
    Accessible.name: title
}
