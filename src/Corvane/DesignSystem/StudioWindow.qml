import QtQuick
import QtQuick.Controls
import Corvane.DesignSystem

// A top-level window of the application. The controls draw in the design
// system's own style (set by installDesignSystem); the window's palette
// carries the same colours for what still reads a palette (text selections,
// plain text items, anything a control borrows from the Basic style), every
// role opaque: the palette's translucent surfaces and texts are laid over the
// background here. Each colour group is set on its own: a role
// bound at the palette's top level overwrites the disabled group whenever it
// changes, and a disabled control must look disabled. A highlighted row is
// drawn on the accent's pale tint, never on the solid accent (text fields
// choose their own selection colours), so what stands on it keeps the text
// colour: Qt's own dialogs draw a highlighted row's text in highlightedText.
ApplicationWindow {
    id: studioWindow

    readonly property color lowOpaque: Qt.tint(StudioPalette.background, StudioPalette.surface)
    readonly property color surfaceOpaque: Qt.tint(StudioPalette.background, StudioPalette.surfaceHi)
    readonly property color buttonOpaque: Qt.tint(StudioPalette.background, StudioPalette.surfaceMax)
    readonly property color lightOpaque: Qt.lighter(studioWindow.buttonOpaque, 1.15)
    readonly property color borderOpaque: Qt.tint(StudioPalette.background, StudioPalette.borderHi)
    readonly property color shadowOpaque: Qt.darker(StudioPalette.background, 1.6)
    readonly property color faintOpaque: Qt.tint(StudioPalette.background, StudioPalette.textFaint)
    readonly property color ghostOpaque: Qt.tint(StudioPalette.background, StudioPalette.textGhost)

    palette {
        active {
            window: StudioPalette.background
            windowText: StudioPalette.text
            base: studioWindow.surfaceOpaque
            alternateBase: studioWindow.lowOpaque
            text: StudioPalette.text
            placeholderText: studioWindow.faintOpaque
            button: studioWindow.buttonOpaque
            buttonText: StudioPalette.text
            brightText: StudioPalette.background
            highlight: StudioPalette.accent
            highlightedText: StudioPalette.text
            toolTipBase: studioWindow.buttonOpaque
            toolTipText: StudioPalette.text
            light: studioWindow.lightOpaque
            midlight: studioWindow.buttonOpaque
            mid: studioWindow.borderOpaque
            dark: studioWindow.borderOpaque
            shadow: studioWindow.shadowOpaque
            link: StudioPalette.accent
        }
        inactive {
            window: StudioPalette.background
            windowText: StudioPalette.text
            base: studioWindow.surfaceOpaque
            alternateBase: studioWindow.lowOpaque
            text: StudioPalette.text
            placeholderText: studioWindow.faintOpaque
            button: studioWindow.buttonOpaque
            buttonText: StudioPalette.text
            brightText: StudioPalette.background
            highlight: StudioPalette.accent
            highlightedText: StudioPalette.text
            toolTipBase: studioWindow.buttonOpaque
            toolTipText: StudioPalette.text
            light: studioWindow.lightOpaque
            midlight: studioWindow.buttonOpaque
            mid: studioWindow.borderOpaque
            dark: studioWindow.borderOpaque
            shadow: studioWindow.shadowOpaque
            link: StudioPalette.accent
        }
        disabled {
            window: StudioPalette.background
            windowText: studioWindow.faintOpaque
            base: studioWindow.lowOpaque
            alternateBase: studioWindow.lowOpaque
            text: studioWindow.faintOpaque
            placeholderText: studioWindow.ghostOpaque
            button: studioWindow.surfaceOpaque
            buttonText: studioWindow.faintOpaque
            brightText: StudioPalette.background
            highlight: StudioPalette.accentDeep
            highlightedText: studioWindow.faintOpaque
            toolTipBase: studioWindow.buttonOpaque
            toolTipText: StudioPalette.text
            light: studioWindow.lightOpaque
            midlight: studioWindow.surfaceOpaque
            mid: studioWindow.borderOpaque
            dark: studioWindow.borderOpaque
            shadow: studioWindow.shadowOpaque
            link: StudioPalette.accentDeep
        }
    }
}
