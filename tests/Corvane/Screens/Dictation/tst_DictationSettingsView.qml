import QtQuick
import QtTest
import Corvane.Testing

// The dictation pane over the demo: with nothing stored the key picker shows
// the custom shortcut row holding the default chord that dictation listens
// for; choosing the right-Super preset hides the row; choosing a custom shortcut shows the capture
// field, which records a chord with Ctrl and Alt and refuses Shift+A with a
// hint; the engine picker hides with its switch; the advanced group opens and
// its history stepper follows the kept kind.
Item {
    id: root
    width: 760
    height: 1000

    TestCase {
        name: "DictationSettingsView"
        when: windowShown

        property Item view: null

        function init() {
            view = ScreenFixture.open("settings.dictation", root)
            verify(view !== null)
            tryCompare(ScreenFixture.viewModel, "busy", false)
        }

        function cleanup() {
            const vm = ScreenFixture.viewModel
            vm.keyPreset = ""
            vm.customModelEnabled = true
            vm.retentionKind = "lastN"
            vm.retentionCount = 50
            ScreenFixture.close()
            view = null
        }

        function item(name) {
            return findChild(view, name)
        }

        function test_aFreshPaneShowsTheChordDictationListensFor() {
            compare(item("dictationKeyPreset").displayText, "Custom shortcut")
            verify(item("dictationCustomShortcut").visible)
            compare(item("dictationChordField").chord, "control,option,command,d")
            ScreenFixture.viewModel.keyPreset = "commandRight"
            compare(item("dictationKeyPreset").displayText, "Right Super")
            tryCompare(item("dictationCustomShortcut"), "visible", false)
            compare(item("dictationActivationMode").displayText, "Hold to talk")
            compare(item("dictationOverlayPosition").displayText, "Top of screen")
            compare(item("dictationAIService").displayText, "None")
            verify(item("dictationEnabled").checked)
        }

        function test_customShortcutIsRecordedFromTheKeyboard() {
            const vm = ScreenFixture.viewModel
            vm.keyPreset = "custom"
            const row = item("dictationCustomShortcut")
            tryCompare(row, "visible", true)
            const field = item("dictationChordField")
            mouseClick(findChild(field, "chordButton"))
            tryCompare(findChild(field, "chordCapture"), "activeFocus", true)

            keyClick(Qt.Key_A, Qt.ShiftModifier)
            verify(item("dictationChordRefused").visible)
            verify(field.isRecording)

            keyClick(Qt.Key_K, Qt.ControlModifier | Qt.AltModifier)
            compare(vm.customChord, "control,option,k")
            verify(!field.isRecording)
            compare(item("dictationChordRefused").visible, false)
            compare(field.chord, "control,option,k")
        }

        function test_theEnginePickerHidesWithItsSwitch() {
            const vm = ScreenFixture.viewModel
            const picker = item("dictationEngine")
            verify(picker.visible)
            compare(picker.count, 7)
            mouseClick(item("dictationCustomModel"))
            compare(vm.customModelEnabled, false)
            tryCompare(picker, "visible", false)
            compare(vm.engineID, "local-whisper-small.en")
        }

        function test_theAdvancedGroupOpensAndTheStepperFollowsTheKind() {
            const vm = ScreenFixture.viewModel
            const rows = item("dictationAdvancedRows")
            compare(rows.visible, false)
            mouseClick(item("dictationAdvanced"))
            tryCompare(rows, "visible", true)

            const stepper = item("dictationRetentionCount")
            compare(stepper.value, 50)
            compare(item("dictationRetentionCountLabel").text, "50 dictations")
            vm.retentionKind = "lastDays"
            tryCompare(stepper, "value", 30)
            compare(stepper.to, 365)
            compare(item("dictationRetentionCountLabel").text, "30 days")
            vm.retentionKind = "all"
            tryCompare(stepper, "visible", false)

            compare(item("dictationCharacterDelay").value, 10)
            verify(item("dictationPasteMode_verbatim").checked)
            vm.pasteMode = "characterByCharacter"
            verify(item("dictationPasteMode_characterByCharacter").checked)
            verify(!item("dictationPasteMode_verbatim").checked)
            vm.pasteMode = "verbatim"
        }
    }
}
