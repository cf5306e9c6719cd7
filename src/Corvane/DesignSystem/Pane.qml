import QtQuick
import QtQuick.Templates as T
import Corvane.DesignSystem

// A plain area of a window on the palette's background.
T.Pane {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    padding: 9

    background: Rectangle {
        color: StudioPalette.background
    }
}
