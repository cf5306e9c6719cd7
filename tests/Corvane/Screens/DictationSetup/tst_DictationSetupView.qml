import QtQuick
import QtTest
import Corvane.Testing
import Corvane.Screens

// The dictation setup wizard in the demo, as a person goes through it: the
// welcome page without Back, both permissions asked for and shown allowed,
// a key chosen, the practice page offering to skip (the demo's microphone is
// not allowed) with Finish enabled, Back and Return moving between pages,
// and Escape ending the wizard.
Item {
    id: root
    width: 880
    height: 520

    TestCase {
        name: "DictationSetupView"
        when: windowShown

        property Item view: null

        function init() {
            view = ScreenFixture.open("dictation-setup", root)
            verify(view !== null)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function item(name) {
            return findChild(view, name)
        }

        function test_aPersonGoesThroughEveryStep() {
            const model = ScreenFixture.viewModel
            verify(item("welcomePage").visible)
            verify(item("welcomeIllustration").visible)
            verify(!item("backButton").visible)
            compare(item("primaryButton").text, "Next")
            compare(item("stepIndicator").spoken, "Step 1 of 4")

            mouseClick(item("primaryButton"))
            tryVerify(() => item("permissionsPage").visible)
            verify(item("backButton").visible)
            const keyboard = item("inputMonitoringRow")
            const microphone = item("microphoneRow")
            tryVerify(() => findChild(keyboard, "requestPill").visible)
            waitForRendering(view) // the rows are laid out once the page shows
            mouseClick(findChild(keyboard, "requestPill"))
            tryVerify(() => findChild(keyboard, "grantedBadge").visible)
            mouseClick(findChild(microphone, "requestPill"))
            tryVerify(() => findChild(microphone, "grantedBadge").visible)
            verify(item("primaryButton").enabled)

            keyClick(Qt.Key_Return)
            tryVerify(() => item("keyPage").visible)
            waitForRendering(view)
            compare(item("stepIndicator").spoken, "Step 3 of 4")
            mouseClick(item("preset_optionRight"))
            tryVerify(() => item("preset_optionRight").selected)
            verify(!item("preset_commandRight").selected)
            verify(!item("customRow").visible)
            mouseClick(item("preset_custom"))
            tryVerify(() => item("customRow").visible)
            verify(item("primaryButton").enabled)

            keyClick(Qt.Key_Return)
            tryVerify(() => item("tryItOutPage").visible)
            verify(item("tryItOutPane").visible)
            compare(item("primaryButton").text, "Finish")
            tryVerify(() => item("skipPractice").visible)
            verify(item("primaryButton").enabled)

            mouseClick(item("backButton"))
            tryVerify(() => item("keyPage").visible)
            verify(item("preset_custom").selected)
            keyClick(Qt.Key_Escape)
            tryVerify(() => model.dismissed)
        }

        function test_aChordBeingRecordedKeepsReturnAndEscape() {
            const model = ScreenFixture.viewModel
            mouseClick(item("primaryButton"))
            mouseClick(item("primaryButton"))
            tryVerify(() => item("keyPage").visible)
            waitForRendering(view)
            waitForRendering(view)
            mouseClick(item("preset_custom"))
            tryVerify(() => item("customRow").visible)
            waitForRendering(view)
            const field = item("customChordField")
            mouseClick(findChild(field, "chordButton"))
            tryVerify(() => model.keyStep.isRecordingChord)
            keyClick(Qt.Key_Escape)
            keyClick(Qt.Key_Return)
            verify(!model.dismissed)
            verify(item("keyPage").visible)
            keyClick(Qt.Key_K, Qt.ControlModifier | Qt.AltModifier)
            tryVerify(() => !model.keyStep.isRecordingChord)
            compare(model.keyStep.customChord, "control,option,k")
        }
    }
}
