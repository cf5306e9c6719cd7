import QtQuick
import QtQuick.Templates as T
import Corvane.DesignSystem

// A dialog: the window background at the card radius with a hairline
// border; its title, when it has one, is its heading on that same background
// (sans 15 semibold), and its standard buttons are the style's buttons in a
// row at the trailing edge of its foot. A modal dialog dims the window
// behind it. Sheets (StudioSheet) are dialogs centred on their window.
T.Dialog {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding,
                            implicitHeaderWidth,
                            implicitFooterWidth)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding
                             + (implicitHeaderHeight > 0 ? implicitHeaderHeight + spacing : 0)
                             + (implicitFooterHeight > 0 ? implicitFooterHeight + spacing : 0))
    padding: 20

    background: Rectangle {
        radius: 10
        color: SystemColorToken.windowBackground
        border.color: SystemColorToken.separator
    }

    header: StudioText {
        objectName: "dialogTitle"
        visible: control.title.length > 0
        leftPadding: 20
        rightPadding: 20
        topPadding: 20
        elide: Text.ElideRight
        font: StudioFont.sans(15, Font.DemiBold)
        color: StudioPalette.text
        text: control.title
        Accessible.role: Accessible.Heading
    }

    footer: DialogButtonBox {
        visible: count > 0
    }

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.3)
    }
    T.Overlay.modeless: Rectangle {
        color: "transparent"
    }
}
