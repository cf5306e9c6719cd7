import QtQuick
import QtQuick.Templates as T
import Corvane.DesignSystem

// A short explanation above the control under the pointer: sans 12 in the
// palette's text colour on the popup frame, at the smaller radius.
T.ToolTip {
    id: control

    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: -implicitHeight - 4
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    margins: 6
    horizontalPadding: 8
    verticalPadding: 4
    font: StudioFont.sans(12)
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent

    contentItem: Text {
        text: control.text
        font: control.font
        wrapMode: Text.Wrap
        color: StudioPalette.text
    }

    background: StudioPopupFrame {
        radius: StudioMetrics.radiusSmall
    }
}
