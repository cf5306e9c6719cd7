import QtQuick
import Corvane.DesignSystem

// Three dots pulsing one after another (0.35 to 1, 0.65 s each way, 0.2 s
// apart) while work is under way. With reduce motion on they stand still at
// full opacity. They pulse only while they can be seen: a running animation
// has the window drawn anew every frame, and an ellipsis hidden with its
// card (a state the screen is not in) would keep a software rasteriser busy
// for nothing. Shown again, they start over from rest.
Row {
    id: ellipsis

    property real dotSize: 5
    property color color: StudioPalette.textDim

    component Dot: Rectangle {
        id: dot

        property int delay
        readonly property real restingOpacity: StudioMotion.decorativeAnimations ? 0.35 : 1

        radius: width / 2
        opacity: restingOpacity

        SequentialAnimation on opacity {
            objectName: "ellipsisDotPulse"
            running: StudioMotion.decorativeAnimations && dot.visible
            loops: Animation.Infinite
            onStopped: dot.opacity = Qt.binding(() => dot.restingOpacity)
            PauseAnimation {
                duration: dot.delay
            }
            NumberAnimation {
                from: 0.35
                to: 1
                duration: 650
                easing.type: Easing.InOutQuad // qmllint disable
            }
            NumberAnimation {
                from: 1
                to: 0.35
                duration: 650
                easing.type: Easing.InOutQuad // qmllint disable
            }
        }
    }

    spacing: 4
    Accessible.ignored: true

    Dot {
        width: ellipsis.dotSize
        height: ellipsis.dotSize
        color: ellipsis.color
        delay: 0
    }
    Dot {
        width: ellipsis.dotSize
        height: ellipsis.dotSize
        color: ellipsis.color
        delay: 200
    }
    Dot {
        width: ellipsis.dotSize
        height: ellipsis.dotSize
        color: ellipsis.color
        delay: 400
    }
}
