pragma Singleton
import QtQml
import Corvane.DesignSystem

// Layered drop shadows as ordered lists of passes, the first innermost.
// `floating` is a deep soft pass under a tighter one (the floating captions
// frame uses it).
QtObject {
    readonly property list<StudioShadowPass> floating: [
        StudioShadowPass {
            color: Qt.rgba(0, 0, 0, 0.55)
            radius: 45
            x: 0
            y: 20
        },
        StudioShadowPass {
            color: Qt.rgba(0, 0, 0, 0.40)
            radius: 11
            x: 0
            y: 4
        }
    ]

    // The toast cards' shadow: black at 0.18, radius 12, 4 down.
    readonly property list<StudioShadowPass> toast: [
        StudioShadowPass {
            color: Qt.rgba(0, 0, 0, 0.18)
            radius: 12
            x: 0
            y: 4
        }
    ]
}
