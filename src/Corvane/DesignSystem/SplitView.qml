pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Templates as T
import Corvane.DesignSystem

// Panes side by side (or stacked) with a hairline between them that can be
// dragged; it darkens under the pointer and while dragged.
T.SplitView {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    handle: Rectangle {
        // The linter does not know the type of `orientation` (Qt::Orientation).
        implicitWidth: control.orientation === Qt.Horizontal ? 2 : control.width // qmllint disable
        implicitHeight: control.orientation === Qt.Horizontal ? control.height : 2 // qmllint disable
        color: T.SplitHandle.pressed ? StudioPalette.textFaint
            : control.enabled && T.SplitHandle.hovered ? StudioPalette.borderHi : StudioPalette.border
    }
}
