import QtQuick
import QtQuick.Controls
import Corvane.DesignSystem

// A sheet over a window: modal, centred on the window's overlay, closed by
// Escape, drawn on the window background with rounded corners and a hairline
// border. Its title, when it has one, is the sheet's heading on that same
// background (sans 15 semibold) instead of the style's dark title strip.
// Sheets set their own size and content; a sheet that needs a heading of its
// own replaces `header`.
Dialog {
    id: sheet

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    padding: 20
    closePolicy: Popup.CloseOnEscape

    background: Rectangle {
        radius: 10
        color: SystemColorToken.windowBackground
        border.color: SystemColorToken.separator
    }

    header: StudioText {
        objectName: "sheetTitle"
        visible: sheet.title.length > 0
        leftPadding: 20
        rightPadding: 20
        topPadding: 20
        elide: Text.ElideRight
        font: StudioFont.sans(15, Font.DemiBold)
        color: StudioPalette.text
        text: sheet.title
        Accessible.role: Accessible.Heading
    }
}
