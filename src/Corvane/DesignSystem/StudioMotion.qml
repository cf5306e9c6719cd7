pragma Singleton
import QtQml
import Corvane.DesignSystem.Appearance

// Motion of the design system. Press, hover and appearance feedback use one
// short spring-like curve; with reduce motion on, every animation is linear
// and lasts 1 ms, and repeating decorative animations do not run.
//
// Qt Quick has no response/damping spring; a spring of response 0.12 s and
// damping fraction 0.85 settles in about 0.2 s with no visible overshoot,
// which an out-cubic ease of 200 ms matches closely (StudioSpring).
QtObject {
    readonly property bool reduced: StudioAppearance.reduceMotion

    readonly property int springDuration: reduced ? 1 : 200

    // Whether repeating decorative animations (pulses, breathing) may run.
    readonly property bool decorativeAnimations: !reduced

    // The step of what moves for as long as a recording or captions run (a
    // level meter, a pulsing halo, a caret), on StudioFrameTick: ten steps a
    // second. Every step draws the whole window, and on a software
    // rasteriser each such frame costs a few percent of a core.
    readonly property int liveStepInterval: 100

    // Duration of a curve of `milliseconds`, or 1 ms with reduce motion on.
    function duration(milliseconds: int): int {
        return reduced ? 1 : milliseconds
    }
}
