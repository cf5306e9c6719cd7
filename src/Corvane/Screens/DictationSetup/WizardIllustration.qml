import QtQuick
import Corvane.DesignSystem

// The picture beside a wizard page: an accent wash with one or two large
// symbols (a back one and a smaller front one, offset from each other).
Rectangle {
    id: art

    property string backSymbol
    property string frontSymbol
    property real backSize: 140
    // How far each symbol sits from the centre.
    property real backDx: 0
    property real backDy: 30
    property real frontDx: 0
    property real frontDy: -36

    Accessible.ignored: true
    gradient: Gradient {
        GradientStop {
            position: 0
            color: Qt.rgba(SystemColorToken.accent.r, SystemColorToken.accent.g, SystemColorToken.accent.b, 0.55)
        }
        GradientStop {
            position: 0.5
            color: Qt.rgba(SystemColorToken.accent.r, SystemColorToken.accent.g, SystemColorToken.accent.b, 0.2)
        }
        GradientStop {
            position: 1
            color: SystemColorToken.controlBackground
        }
    }

    StudioSymbol {
        objectName: "illustrationBack"
        x: (art.width - width) / 2 + art.backDx
        y: (art.height - height) / 2 + art.backDy
        visible: art.backSymbol.length > 0
        name: art.backSymbol
        size: art.backSize
        color: Qt.rgba(1, 1, 1, 0.85)
    }
    StudioSymbol {
        objectName: "illustrationFront"
        x: (art.width - width) / 2 + art.frontDx
        y: (art.height - height) / 2 + art.frontDy
        visible: art.frontSymbol.length > 0
        name: art.frontSymbol
        size: 96
        weight: StudioSymbol.Bold
        color: SystemColorToken.white
    }
}
