import QtQuick
import QtQuick.Templates as T
import Corvane.DesignSystem

// Text in a control's font (the window's sans unless set) in the palette's
// text colour; links in the accent.
T.Label {
    color: StudioPalette.text
    linkColor: StudioPalette.accent
}
