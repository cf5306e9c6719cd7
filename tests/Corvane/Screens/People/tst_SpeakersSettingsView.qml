import QtQuick
import QtTest
import Corvane.Testing

// The speakers pane as a person uses it: the own-voice switch, a row per
// speaker that opens the edit sheet, and the name suggestions over the
// sheet: a typed name lands in the sheet's field trimmed, Done renames the
// row; the contacts section asks for access first.
Item {
    id: root
    width: 900
    height: 600

    TestCase {
        name: "SpeakersSettingsView"
        when: windowShown

        property Item view: null

        function initTestCase() {
            verify(ScreenFixture.addSpeaker("Ada", "Standup", ["First line", "Second line"]))
        }

        function init() {
            view = ScreenFixture.open("settings.people", root)
            verify(view !== null)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function item(name) {
            return findChild(view, name)
        }

        function overlayItem(name) {
            return findChild(root.Window.window.contentItem, name)
        }

        function test_theSwitchStoresItsSetting() {
            const model = ScreenFixture.viewModel
            const toggle = item("speakersAutoDetectYou")
            compare(toggle.checked, model.autoDetectYou)
            const before = model.autoDetectYou
            mouseClick(toggle)
            compare(model.autoDetectYou, !before)
            mouseClick(toggle)
            compare(model.autoDetectYou, before)
        }

        function test_aRowOpensTheSheetAndASuggestedNameRenamesTheSpeaker() {
            compare(item("speakersEmpty").visible, false)
            const row = item("speakerRow")
            compare(findChild(row, "speakerRowName").text, "Ada")
            // Other views' tests add segments to the shared library: only the form is fixed.
            verify(/^\d+ segments$/.test(findChild(row, "speakerRowCount").text))
            mouseClick(row)
            const sheet = findChild(view, "speakerEditSheet")
            tryCompare(sheet, "opened", true)
            compare(overlayItem("speakerName").text, "Ada")

            mouseClick(overlayItem("speakerSuggestName"))
            const picker = findChild(view, "speakerNameSuggest")
            tryCompare(picker, "opened", true)
            const draft = overlayItem("nameSuggestDraft")
            compare(draft.text, "Ada", "the field starts with the current name")
            verify(overlayItem("nameSuggestSave").enabled)
            // The contacts section asks for access before it searches.
            const access = overlayItem("nameSuggestContactsAccess")
            tryCompare(access, "visible", true)
            mouseClick(access)
            tryCompare(overlayItem("nameSuggestContactsQuery"), "visible", true)

            draft.selectAll()
            draft.forceActiveFocus()
            keyClick(Qt.Key_Space)
            compare(overlayItem("nameSuggestSave").enabled, false, "a blank name cannot be saved")
            keyClick(Qt.Key_B)
            keyClick(Qt.Key_O)
            keyClick(Qt.Key_B)
            keyClick(Qt.Key_Space)
            mouseClick(overlayItem("nameSuggestSave"))
            tryCompare(picker, "visible", false)
            compare(overlayItem("speakerName").text, "bob", "the trimmed name is in the draft")
            compare(findChild(row, "speakerRowName").text, "Ada", "nothing is saved before Done")

            mouseClick(overlayItem("speakerDone"))
            tryCompare(sheet, "visible", false)
            tryCompare(findChild(item("speakerRow"), "speakerRowName"), "text", "bob")
        }
    }
}
