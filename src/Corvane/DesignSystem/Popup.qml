import QtQuick
import QtQuick.Templates as T
import Corvane.DesignSystem

// Content floating over a window, on the popup frame; a modal one dims the
// window behind it.
T.Popup {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    padding: 8

    background: StudioPopupFrame {}

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.3)
    }
    T.Overlay.modeless: Rectangle {
        color: "transparent"
    }
}
