import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Corvane.DesignSystem

// A menu: its entries (MenuItem, MenuSeparator) in a column on the popup
// frame, scrolling when the window is too short for them.
T.Menu {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    margins: 0
    padding: 4
    overlap: 4

    delegate: MenuItem {}

    contentItem: ListView {
        implicitHeight: contentHeight
        model: control.contentModel
        interactive: Window.window
                     ? contentHeight + control.topPadding + control.bottomPadding > Window.window.height
                     : false
        clip: true
        currentIndex: control.currentIndex
        // The items show the highlight themselves: the view's own (empty)
        // one jumps along instead of gliding, so a menu that is laid out
        // again runs no animation (which would keep the window drawing).
        highlightMoveDuration: 0
        highlightResizeDuration: 0

        ScrollIndicator.vertical: ScrollIndicator {}
    }

    background: StudioPopupFrame {
        implicitWidth: 188
        implicitHeight: 24
    }
}
