import QtQuick
import QtQuick.Shapes
import Corvane.DesignSystem

// The floating captions panels' frame: a rounded plate (radius 18) lit by a
// radial gradient from the palette's gradient top at the middle of the top
// edge to its gradient bottom at 270 (three quarters of 360), with a faint
// warm hairline inside its outline, both drawn at `backgroundOpacity`; the
// content above it at full opacity; and the floating two-pass shadow behind
// the plate, in the margin of `shadowRoom` the frame leaves around it. The
// content is kept clear of the rounded corners by its own padding; what
// reaches them (the bottom bar's backing) rounds itself.
Item {
    id: frame

    // 0 hides plate and hairline (the content stays opaque); 1 is full strength.
    property real backgroundOpacity: 1
    // With room for the shadow the plate is inset by `shadowRoom`; without,
    // it fills the frame.
    property bool roomForShadow: false
    // The deep pass's blur and drop, where nearly all of its darkness lies.
    readonly property int shadowMargin: 48
    readonly property int shadowRoom: frame.roomForShadow ? frame.shadowMargin : 0
    default property alias content: body.data
    readonly property int radius: 18

    StudioShadowed {
        target: plate
        cornerRadius: frame.radius
        opacity: frame.backgroundOpacity
    }

    // The plate's outline, which the window is clipped to where no
    // compositing manager runs.
    Rectangle {
        id: plate
        objectName: "liveCaptionsPlate"
        anchors.fill: parent
        anchors.margins: frame.shadowRoom
        radius: frame.radius
        color: "transparent"

        Shape {
            objectName: "liveCaptionsPlateFill"
            anchors.fill: parent
            opacity: frame.backgroundOpacity
            // Drawn smooth at the rounded corners.
            layer.enabled: true
            layer.samples: 4

            ShapePath {
                id: outline
                strokeWidth: 1
                // #FFF0DC at 0.06 in both schemes, inside the outline.
                strokeColor: Qt.rgba(1, 240 / 255, 220 / 255, 0.06)
                fillGradient: RadialGradient {
                    centerX: plate.width / 2
                    centerY: 0
                    centerRadius: 360
                    focalX: centerX
                    focalY: 0
                    focalRadius: 0
                    GradientStop {
                        position: 0
                        color: StudioPalette.backgroundGradientTop
                    }
                    GradientStop {
                        position: 0.75
                        color: StudioPalette.backgroundGradientBottom
                    }
                }
                readonly property real r: frame.radius
                readonly property real w: plate.width - 0.5
                readonly property real h: plate.height - 0.5
                startX: r
                startY: 0.5
                PathLine { x: outline.w - outline.r; y: 0.5 }
                PathArc { x: outline.w; y: outline.r; radiusX: outline.r; radiusY: outline.r }
                PathLine { x: outline.w; y: outline.h - outline.r }
                PathArc { x: outline.w - outline.r; y: outline.h; radiusX: outline.r; radiusY: outline.r }
                PathLine { x: outline.r; y: outline.h }
                PathArc { x: 0.5; y: outline.h - outline.r; radiusX: outline.r; radiusY: outline.r }
                PathLine { x: 0.5; y: outline.r }
                PathArc { x: outline.r; y: 0.5; radiusX: outline.r; radiusY: outline.r }
            }
        }
    }

    Item {
        id: body
        anchors.fill: parent
        anchors.margins: frame.shadowRoom
    }
}
