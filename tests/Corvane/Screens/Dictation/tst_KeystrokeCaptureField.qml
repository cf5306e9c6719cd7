import QtQuick
import QtTest
import Corvane.Screens

// The keystroke capture field driven by keys: the button starts recording,
// a chord without Ctrl, Alt or Super is refused and recording goes on, a
// modifier alone does nothing, the next good chord is handed on and recording
// ends; Cancel ends it without a chord.
Item {
    id: root
    width: 480
    height: 80

    KeystrokeCaptureField {
        id: field
        width: root.width
        chord: "control,option,command,d"
    }

    SignalSpy {
        id: captured
        target: field
        signalName: "chordCaptured"
    }
    SignalSpy {
        id: refused
        target: field
        signalName: "chordRefused"
    }

    TestCase {
        name: "KeystrokeCaptureField"
        when: windowShown

        function init() {
            field.isRecording = false
            captured.clear()
            refused.clear()
        }

        function test_refusesChordsWithoutCtrlAltOrSuperAndTakesTheNextGoodOne() {
            const label = findChild(field, "chordLabel")
            verify(label.visible)
            verify(label.text.length > 0)
            mouseClick(findChild(field, "chordButton"))
            verify(field.isRecording)
            tryCompare(findChild(field, "chordCapture"), "activeFocus", true)

            keyClick(Qt.Key_A, Qt.ShiftModifier)
            keyClick(Qt.Key_B)
            compare(refused.count, 2)
            keyPress(Qt.Key_Control)
            keyRelease(Qt.Key_Control)
            compare(refused.count, 2, "a modifier alone is neither a chord nor refused")
            verify(field.isRecording)
            compare(captured.count, 0)

            keyClick(Qt.Key_K, Qt.ControlModifier | Qt.AltModifier)
            compare(captured.count, 1)
            compare(captured.signalArguments[0][0], "control,option,k")
            verify(!field.isRecording)
        }

        function test_cancelStopsWithoutAChord() {
            const button = findChild(field, "chordButton")
            mouseClick(button)
            verify(field.isRecording)
            compare(button.text, "Cancel")
            mouseClick(button)
            verify(!field.isRecording)
            compare(captured.count, 0)
        }
    }
}
