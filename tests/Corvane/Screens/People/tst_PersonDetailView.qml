import QtQuick
import QtTest
import Corvane.Testing

// The person page driven as a person would: the header with the name and the
// count, the lines of one transcript (that open nothing while the transcript
// page is not built), then the edit sheet: Cancel keeps the name, Done
// renames the speaker, and the header follows at once; the name suggestions
// over the sheet (no attendee pills there): Cancel keeps the draft, Save puts
// the typed name, trimmed, into it.
Item {
    id: root
    width: 900
    height: 640

    TestCase {
        name: "PersonDetailView"
        when: windowShown

        property Item view: null

        function initTestCase() {
            verify(ScreenFixture.addSpeaker("Ada", "Standup", ["First line", "Second line"]))
        }

        function init() {
            view = ScreenFixture.openAbout("person", root)
            verify(view !== null)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function item(name) {
            return findChild(view, name)
        }

        function sheetItem(name) {
            return findChild(root.Window.window.contentItem, name)
        }

        function type(text) {
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        function test_nameFromTheSuggestions() {
            const before = item("personName").text
            mouseClick(item("personEdit"))
            const sheet = findChild(view, "speakerEditSheet")
            tryCompare(sheet, "opened", true)
            const picker = findChild(view, "speakerNameSuggest")

            mouseClick(sheetItem("speakerSuggestName"))
            tryCompare(picker, "opened", true)
            compare(sheetItem("nameSuggestAttendees").visible, false, "the sheet offers no attendees")
            const draft = sheetItem("nameSuggestDraft")
            compare(draft.text, before, "starts with the current name")
            draft.selectAll()
            draft.forceActiveFocus()
            type("Nobody")
            mouseClick(sheetItem("nameSuggestCancel"))
            tryCompare(picker, "visible", false)
            compare(sheetItem("speakerName").text, before, "Cancel keeps the draft")

            mouseClick(sheetItem("speakerSuggestName"))
            tryCompare(picker, "opened", true)
            const again = sheetItem("nameSuggestDraft")
            again.selectAll()
            again.forceActiveFocus()
            type("   ")
            compare(sheetItem("nameSuggestSave").enabled, false, "a blank name cannot be saved")
            type("Hedy Lamarr  ")
            mouseClick(sheetItem("nameSuggestSave"))
            tryCompare(picker, "visible", false)
            compare(sheetItem("speakerName").text, "Hedy Lamarr")
            compare(item("personName").text, before, "nothing saved before Done")

            mouseClick(sheetItem("speakerDone"))
            tryCompare(sheet, "visible", false)
            compare(item("personName").text, "Hedy Lamarr")
        }

        function test_renameThroughTheSheet() {
            const before = item("personName").text
            verify(before === "Ada" || before === "Hedy Lamarr")
            compare(item("personCount").text, "2 segments")
            compare(item("groupTitle").text, "Standup")
            compare(item("segmentRow").enabled, true, "a line opens its transcript")

            mouseClick(item("personEdit"))
            const sheet = findChild(view, "speakerEditSheet")
            tryCompare(sheet, "opened", true)
            const field = sheetItem("speakerName")
            compare(field.text, before)
            field.selectAll()
            field.forceActiveFocus()
            keyClick(Qt.Key_G)
            keyClick(Qt.Key_R)
            keyClick(Qt.Key_A)
            mouseClick(sheetItem("speakerCancel"))
            tryCompare(sheet, "visible", false)
            compare(item("personName").text, before, "Cancel changes nothing")

            mouseClick(item("personEdit"))
            tryCompare(sheet, "opened", true)
            const again = sheetItem("speakerName")
            compare(again.text, before, "a new draft")
            again.selectAll()
            again.forceActiveFocus()
            keyClick(Qt.Key_G)
            keyClick(Qt.Key_R)
            keyClick(Qt.Key_A)
            mouseClick(sheetItem("speakerColor"))
            mouseClick(sheetItem("speakerDone"))
            tryCompare(sheet, "visible", false)
            compare(item("personName").text, "gra")
        }
    }
}
