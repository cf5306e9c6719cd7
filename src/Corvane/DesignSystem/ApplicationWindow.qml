import QtQuick
import QtQuick.Templates as T
import Corvane.DesignSystem

// A window of the application in the design system's style: the palette's
// background and the sans face at 13 points, which every control inside
// (popups and dialogs too) inherits unless it sets its own.
T.ApplicationWindow {
    color: StudioPalette.background
    font: StudioFont.sans(13)
}
