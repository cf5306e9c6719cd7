import QtQuick
import QtQuick.Templates as T
import Corvane.DesignSystem

// A group of controls on the card surface: a hairline border at the card
// radius.
T.Frame {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    padding: 12

    background: Rectangle {
        radius: StudioMetrics.radiusCard
        color: StudioPalette.surface
        border.width: StudioMetrics.borderWidth
        border.color: StudioPalette.border
    }
}
