import QtQuick
import QtTest
import Corvane.Testing

// The person page driven as a person would: the header with the name and the
// count, the lines of one transcript (that open nothing while the transcript
// page is not built), then the edit sheet: Cancel keeps the name, Done
// renames the speaker, and the header follows at once.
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

        function test_renameThroughTheSheet() {
            compare(item("personName").text, "Ada")
            compare(item("personCount").text, "2 segments")
            compare(item("groupTitle").text, "Standup")
            compare(item("segmentRow").enabled, true, "a line opens its transcript")

            mouseClick(item("personEdit"))
            const sheet = findChild(view, "speakerEditSheet")
            tryCompare(sheet, "opened", true)
            const field = sheetItem("speakerName")
            compare(field.text, "Ada")
            field.selectAll()
            field.forceActiveFocus()
            keyClick(Qt.Key_G)
            keyClick(Qt.Key_R)
            keyClick(Qt.Key_A)
            mouseClick(sheetItem("speakerCancel"))
            tryCompare(sheet, "visible", false)
            compare(item("personName").text, "Ada", "Cancel changes nothing")

            mouseClick(item("personEdit"))
            tryCompare(sheet, "opened", true)
            const again = sheetItem("speakerName")
            compare(again.text, "Ada", "a new draft")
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
