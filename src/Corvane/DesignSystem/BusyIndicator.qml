import QtQuick
import QtQuick.Shapes
import QtQuick.Templates as T
import Corvane.DesignSystem

// Work in progress of unknown length: a quarter of an accent ring turning
// over the faint full ring, while `running`.
T.BusyIndicator {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 6

    // The ring's measures, from the space inside the padding.
    readonly property real ringLineWidth: Math.max(2, Math.min(availableWidth, availableHeight) / 10)
    readonly property real ringRadius: Math.max(0, Math.min(availableWidth, availableHeight) / 2 - ringLineWidth / 2)

    contentItem: Item {
        implicitWidth: 28
        implicitHeight: 28
        visible: control.running

        // Fades in each time it starts. It hides at once, with no fade-out:
        // one would never be seen (the ring goes invisible with `running`),
        // and while any animation runs the window keeps drawing frames.
        OpacityAnimator on opacity {
            from: 0
            to: 1
            duration: StudioMotion.duration(200)
            running: control.running
        }

        Shape {
            anchors.fill: parent

            ShapePath {
                strokeColor: StudioPalette.surfaceMax
                strokeWidth: control.ringLineWidth
                fillColor: "transparent"
                PathAngleArc {
                    centerX: control.availableWidth / 2
                    centerY: control.availableHeight / 2
                    radiusX: control.ringRadius
                    radiusY: control.ringRadius
                    startAngle: 0
                    sweepAngle: 360
                }
            }
        }
        Shape {
            anchors.fill: parent

            ShapePath {
                strokeColor: StudioPalette.accent
                strokeWidth: control.ringLineWidth
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                PathAngleArc {
                    centerX: control.availableWidth / 2
                    centerY: control.availableHeight / 2
                    radiusX: control.ringRadius
                    radiusY: control.ringRadius
                    startAngle: -90
                    sweepAngle: 90
                }
            }

            RotationAnimator on rotation {
                from: 0
                to: 360
                duration: 900
                loops: Animation.Infinite
                running: control.running && control.visible
            }
        }
    }
}
