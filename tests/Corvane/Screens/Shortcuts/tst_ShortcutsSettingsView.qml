import QtQuick
import QtTest
import Corvane.Testing

// The shortcuts pane over the demo: the shipped scripts above the global
// chords, the dictation row with its texts and chord, a key press without Ctrl, Alt or Super explained and recording
// going on, then a good chord shown at once and nothing explained.
Item {
    id: root
    width: 720
    // Tall enough for every script and chord row without scrolling.
    height: 1200

    TestCase {
        name: "ShortcutsSettingsView"
        when: windowShown

        property Item view: null

        function init() {
            view = ScreenFixture.open("settings.shortcuts", root)
            verify(view !== null)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function item(name) {
            return findChild(view, name)
        }

        function test_theShippedScriptsAreListedAboveTheChords() {
            tryVerify(() => item("appShortcutRow-SearchTranscripts") !== null)
            verify(!item("appShortcutsEmpty").visible)
            verify(item("appShortcutOpen-SearchTranscripts").visible)
            verify(item("appShortcutsSection").y < item("shortcutRow-startStopRecording").mapToItem(view, 0, 0).y)
            compare(findChild(item("shortcutField-startStopRecording"), "chordLabel").text, "Shift+Super+R")
        }

        // Each chord field sits in its own row, whatever width the pane has:
        // a description at its wrapping point once pushed the first row's
        // field down onto the second's.
        function test_eachChordFieldSitsInItsRow_data() {
            return [ { tag: "720", width: 720 }, { tag: "680", width: 680 }, { tag: "600", width: 600 } ]
        }

        function test_eachChordFieldSitsInItsRow(data) {
            root.width = data.width
            tryVerify(() => item("shortcutRows") !== null && item("shortcutRows").count > 1)
            const rows = item("shortcutRows")
            wait(50)
            for (let index = 0; index < rows.count; ++index) {
                const row = rows.itemAt(index)
                const field = item("shortcutField-" + row.shortcutId)
                const top = field.mapToItem(row, 0, 0).y
                verify(top >= 0 && top + field.height <= row.height + 1,
                       row.shortcutId + "'s field lies inside its row (" + top + " of " + row.height + ")")
                compare(field.width, 320)
            }
            root.width = 720
        }

        function test_recordsAChordAndExplainsARefusedKey() {
            tryVerify(() => item("shortcutField-dictation") !== null)
            const field = item("shortcutField-dictation")
            const label = findChild(field, "chordLabel")
            const refused = item("shortcutRefused-dictation")
            compare(label.text, "Ctrl+Alt+Super+D")
            verify(!refused.visible)
            verify(!item("shortcutOff-dictation").visible)
            verify(!item("shortcutsError").visible)
            verify(item("shortcutsFooter").text.indexOf("Click a shortcut") === 0)

            mouseClick(findChild(field, "chordButton"))
            verify(field.isRecording)
            tryCompare(findChild(field, "chordCapture"), "activeFocus", true)
            keyClick(Qt.Key_A, Qt.ShiftModifier)
            verify(refused.visible)
            verify(field.isRecording)

            keyClick(Qt.Key_J, Qt.ControlModifier | Qt.AltModifier)
            verify(!field.isRecording)
            verify(!refused.visible)
            compare(label.text, "Ctrl+Alt+J")
            compare(ScreenFixture.viewModel.shortcuts.count, 4)
        }
    }
}
