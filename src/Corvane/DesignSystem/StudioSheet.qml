import QtQuick
import QtQuick.Templates as T
import Corvane.DesignSystem

// A sheet over a window: the style's Dialog (window background, rounded
// corners, hairline border, its title as its heading), modal, centred on the
// window's overlay and closed by Escape. Sheets set their own size and
// content; a sheet that needs a heading of its own replaces `header`.
Dialog {
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: T.Popup.CloseOnEscape
}
