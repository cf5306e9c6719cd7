import QtQuick
import QtQuick.Controls

// A top-level window of the application. The stock controls a screen uses
// (buttons, switches, text fields, menus) draw with the design system's
// colours, so they read in the dark scheme as well as in the light one.
ApplicationWindow {
    palette.window: StudioPalette.background
    palette.windowText: StudioPalette.text
    palette.base: StudioPalette.surface
    palette.alternateBase: StudioPalette.surfaceHi
    palette.text: StudioPalette.text
    palette.placeholderText: StudioPalette.textFaint
    palette.button: StudioPalette.surfaceHi
    palette.buttonText: StudioPalette.text
    palette.brightText: StudioPalette.background
    palette.highlight: StudioPalette.accent
    palette.highlightedText: StudioPalette.background
    palette.toolTipBase: StudioPalette.surfaceMax
    palette.toolTipText: StudioPalette.text
    palette.light: StudioPalette.surfaceMax
    palette.midlight: StudioPalette.surfaceHi
    palette.mid: StudioPalette.border
    palette.dark: StudioPalette.borderHi
    palette.shadow: StudioPalette.borderHi
    palette.link: StudioPalette.accent
}
