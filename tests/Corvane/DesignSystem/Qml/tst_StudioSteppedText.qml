import QtQuick
import QtTest
import Corvane.DesignSystem

// A text on the live step: it starts as its value, takes a new value at the
// next tick of the step (with whatever else moves on it), not at once, and
// its tick runs only while the two differ.
Item {
    id: root
    width: 100
    height: 40

    property string clock: "0:41"

    StudioSteppedText {
        id: stepped
        value: root.clock
    }

    // Another mover on the same step: the text changes in its round.
    property int meterTicks: 0
    property int meterTicksWhenShown: -1
    StudioFrameTick {
        id: meter
        interval: StudioMotion.liveStepInterval
        onTriggered: root.meterTicks += 1
    }
    Connections {
        target: stepped
        function onShownChanged() {
            root.meterTicksWhenShown = root.meterTicks
        }
    }

    TestCase {
        name: "StudioSteppedText"
        when: windowShown

        function test_followsItsValueOnTheNextStep() {
            compare(stepped.shown, "0:41", "it starts as its value")
            verify(!stepped.tick.running, "equal, it asks for no tick")

            meter.running = true
            const before = root.meterTicks
            root.clock = "0:42"
            compare(stepped.shown, "0:41", "not at once")
            verify(stepped.tick.running)
            tryCompare(stepped, "shown", "0:42", 2000)
            compare(root.meterTicksWhenShown, before + 1, "in the first round of the step after the change")
            verify(!stepped.tick.running, "caught up, its tick rests")

            // Changed twice between ticks, it shows the last.
            root.clock = "0:43"
            root.clock = "0:44"
            tryCompare(stepped, "shown", "0:44", 2000)
            meter.running = false
        }
    }
}
