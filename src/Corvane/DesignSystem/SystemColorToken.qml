pragma Singleton
import QtQuick
import Corvane.DesignSystem.Appearance

// Colours for the controls that follow the desktop rather than the palette
// (the push button, the beta badge). The accent is the desktop's highlight
// colour; the neutral tokens are GNOME-like light and dark values chosen by
// the current colour scheme, because the platform palette Qt reports does
// not follow the desktop's dark preference.
QtObject {
    readonly property SystemPalette system: SystemPalette {
        colorGroup: SystemPalette.Active
    }
    readonly property bool dark: StudioAppearance.dark

    readonly property color windowBackground: dark ? "#242424" : "#FAFAFA"
    readonly property color controlBackground: dark ? "#3A3A3A" : "#FFFFFF"
    readonly property color underPageBackground: dark ? "#1E1E1E" : "#EBEBEB"
    readonly property color separator: dark ? Qt.rgba(1, 1, 1, 0.12) : Qt.rgba(0, 0, 0, 0.12)
    readonly property color accent: system.highlight
    readonly property color accentAlternate: accent
    readonly property color red: dark ? "#FF453A" : "#FF3B30"
    readonly property color orange: dark ? "#FF9F0A" : "#FF9500"
    readonly property color yellow: dark ? "#FFD60A" : "#FFCC00"
    readonly property color green: dark ? "#32D74B" : "#28CD41"
    readonly property color primary: dark ? Qt.rgba(1, 1, 1, 0.85) : Qt.rgba(0, 0, 0, 0.85)
    readonly property color secondary: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)
    readonly property color white: "#FFFFFF"
}
