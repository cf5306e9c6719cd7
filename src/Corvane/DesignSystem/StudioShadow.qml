pragma Singleton
import QtQml

// Layered drop shadows as ordered lists of passes ({ color, radius, x, y }:
// colour with its opacity, blur radius, offset right and down), the first
// pass innermost. StudioShadowed draws one behind an item.
QtObject {
    // A deep soft pass under a tighter one (the floating captions frame).
    readonly property var floating: [
        {
            "color": Qt.rgba(0, 0, 0, 0.55),
            "radius": 45,
            "x": 0,
            "y": 20
        },
        {
            "color": Qt.rgba(0, 0, 0, 0.40),
            "radius": 11,
            "x": 0,
            "y": 4
        }
    ]

    // The toast cards' shadow: black at 0.18, radius 12, 4 down.
    readonly property var toast: [
        {
            "color": Qt.rgba(0, 0, 0, 0.18),
            "radius": 12,
            "x": 0,
            "y": 4
        }
    ]
}
