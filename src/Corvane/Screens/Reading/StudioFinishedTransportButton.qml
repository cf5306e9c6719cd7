import QtQuick
import QtQuick.Controls
import Corvane.DesignSystem

// One round button of the finished header's transport: a filled badge of
// `diameter`, an optional 1-point ring, the symbol at a third of the
// diameter and, when `shadowed`, a soft shadow in the fill's colour below.
// `swapGlyph()` animates a change of symbol.
AbstractButton {
    id: button

    property string symbol
    property real diameter: 38
    property color fill
    // Transparent means no ring.
    property color ring: "transparent"
    property color glyph
    property bool shadowed: false
    // Whether the glyph is still springing into place after a swap.
    readonly property bool swappingGlyph: glyphSwap.running
    // The glyph's size during a swap; 1 at rest.
    property real glyphScale: 1

    implicitWidth: diameter
    implicitHeight: diameter
    Accessible.role: Accessible.Button

    StudioShadowed {
        z: -2
        visible: button.shadowed
        target: button.background
        cornerRadius: button.diameter / 2
        passes: [{
                "color": Qt.rgba(button.fill.r, button.fill.g, button.fill.b, 0.35),
                "radius": 20,
                "x": 0,
                "y": 6
            }]
    }

    background: Rectangle {
        radius: width / 2
        color: button.fill
        border.width: button.ring.a > 0 ? 1 : 0
        border.color: button.ring
        opacity: button.pressed ? 0.8 : 1

        StudioFocusRing {
            controlRadius: button.diameter / 2
            visible: button.visualFocus
        }
    }

    // The owner's state changed the glyph: it springs from smaller to its
    // full size (practically at once with reduce motion on).
    function swapGlyph() {
        glyphSwap.restart();
    }

    StudioSpring {
        id: glyphSwap
        target: button
        property: "glyphScale"
        from: 0.6
        to: 1
    }

    contentItem: Item {
        StudioSymbol {
            objectName: "transportGlyph"
            scale: button.glyphScale
            anchors.centerIn: parent
            name: button.symbol
            size: button.diameter * 0.32
            color: button.glyph
        }
    }
}
