import QtQuick
import Corvane.DesignSystem

// A text shown on the live step: `shown` takes `value` at the next tick of
// StudioMotion.liveStepInterval rather than at once. A clock that turns once
// a second off the step (a recording's elapsed time) then changes in the
// frame the meter and the waveform draw anyway, and the window draws no
// frame of its own for it. The tick runs only while the two differ.
//
//   StudioSteppedText { id: clock; value: viewModel.elapsedText }
//   StudioText { text: clock.shown }
QtObject {
    id: stepped

    property string value
    property string shown

    Component.onCompleted: stepped.shown = stepped.value

    readonly property StudioFrameTick tick: StudioFrameTick {
        interval: StudioMotion.liveStepInterval
        running: stepped.shown !== stepped.value
        onTriggered: stepped.shown = stepped.value
    }
}
