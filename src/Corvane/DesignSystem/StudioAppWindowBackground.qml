import QtQuick
import QtQuick.Shapes
import Corvane.DesignSystem

// The main window's backdrop: the palette's background, under a radial
// gradient from backgroundGradientTop at the centre to
// backgroundGradientBottom at radius 900, centred 20 % across and 5 % down,
// drawn at opacity 0.65. Fill the window with it.
Item {
    id: root

    Rectangle {
        anchors.fill: parent
        color: StudioPalette.background
    }

    Shape {
        anchors.fill: parent
        opacity: 0.65

        ShapePath {
            strokeWidth: -1
            fillGradient: RadialGradient {
                centerX: root.width * 0.2
                centerY: root.height * 0.05
                centerRadius: 900
                focalX: centerX
                focalY: centerY
                focalRadius: 0
                GradientStop {
                    position: 0
                    color: StudioPalette.backgroundGradientTop
                }
                GradientStop {
                    position: 1
                    color: StudioPalette.backgroundGradientBottom
                }
            }
            startX: 0
            startY: 0
            PathLine {
                x: root.width
                y: 0
            }
            PathLine {
                x: root.width
                y: root.height
            }
            PathLine {
                x: 0
                y: root.height
            }
            PathLine {
                x: 0
                y: 0
            }
        }
    }
}
