import QtQuick
import QtQuick.Templates as T
import Corvane.DesignSystem

// Progress of known length: a 6-point capsule of the strongest surface,
// filled with the accent from the leading edge (the right one right to
// left). Of unknown length, an accent third of the capsule sweeps across it.
T.ProgressBar {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    contentItem: Item {
        implicitWidth: 120
        implicitHeight: 6
        clip: control.indeterminate

        Rectangle {
            objectName: "progressFill"
            visible: !control.indeterminate
            x: control.mirrored ? parent.width - width : 0
            width: control.position * parent.width
            height: parent.height
            radius: height / 2
            color: StudioPalette.accent
        }
        Rectangle {
            visible: control.indeterminate
            width: parent.width / 3
            height: parent.height
            radius: height / 2
            color: StudioPalette.accent

            NumberAnimation on x {
                from: -control.availableWidth / 3
                to: control.availableWidth
                duration: 1400
                loops: Animation.Infinite
                running: control.indeterminate && control.visible
            }
        }
    }

    background: Rectangle {
        implicitWidth: 120
        implicitHeight: 6
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        width: control.availableWidth
        height: 6
        radius: height / 2
        color: StudioPalette.surfaceMax
    }
}
