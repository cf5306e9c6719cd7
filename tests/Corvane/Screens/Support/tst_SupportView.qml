import QtQuick
import QtTest
import Corvane.Testing

// The support page over the demo: every question starts closed; a click opens
// one answer and leaves the others closed, a second click closes it; from the
// keyboard, Tab reaches the rows and Space opens a question; the community
// chat row is hidden while it has no link.
Item {
    id: root
    width: 900
    height: 700

    TestCase {
        name: "SupportView"
        when: windowShown

        property Item view: null

        function init() {
            view = ScreenFixture.open("support", root)
            verify(view !== null)
            waitForRendering(root)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function item(name) {
            return findChild(view, name)
        }

        function question(index) {
            return item("supportQuestion" + index)
        }

        function test_questionsOpenOneByOne() {
            for (let i = 0; i < 12; ++i) {
                verify(question(i) !== null, "question " + i)
                compare(question(i).expanded, false)
                compare(findChild(question(i), "answerText").visible, false)
            }
            compare(findChild(question(0), "questionText").text, "How do I record a voice memo?")
            mouseClick(findChild(question(1), "questionText"))
            verify(question(1).expanded)
            verify(findChild(question(1), "answerText").visible)
            compare(question(0).expanded, false)
            compare(question(2).expanded, false)
            waitForRendering(root)
            mouseClick(findChild(question(1), "questionText"))
            compare(question(1).expanded, false)
        }

        function test_theKeyboardReachesTheRows() {
            verify(item("supportEmailRow").visible)
            verify(item("supportManualRow").visible)
            compare(item("supportDiscordRow").visible, false)
            item("supportManualRow").forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(question(0).activeFocus, "Tab goes from the last contact to the first question")
            keyClick(Qt.Key_Space)
            verify(question(0).expanded)
            keyClick(Qt.Key_Return)
            compare(question(0).expanded, false)
        }
    }
}
