import QtQuick
import QtQuick.Templates as T
import Corvane.DesignSystem

// A scroll bar: a 6-point capsule in the faint text colour (the dim one
// while dragged) that shows while the view scrolls or the pointer is on it,
// and fades out shortly after.
T.ScrollBar {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 2
    visible: control.policy !== T.ScrollBar.AlwaysOff
    minimumSize: control.horizontal ? height / width : width / height

    contentItem: Rectangle {
        objectName: "scrollBarHandle"
        implicitWidth: control.interactive ? 6 : 2
        implicitHeight: control.interactive ? 6 : 2
        radius: Math.min(width, height) / 2
        color: control.pressed ? StudioPalette.textDim : StudioPalette.textFaint
        opacity: 0

        states: State {
            name: "active"
            when: control.policy === T.ScrollBar.AlwaysOn || (control.active && control.size < 1.0)
            PropertyChanges { control.contentItem.opacity: 1 }
        }
        transitions: Transition {
            from: "active"
            SequentialAnimation {
                PauseAnimation { duration: StudioMotion.duration(450) }
                NumberAnimation { target: control.contentItem; property: "opacity"; to: 0; duration: StudioMotion.duration(200) }
            }
        }
    }
}
