import QtQuick
import QtTest
import Corvane.Testing

// The search page driven as a person would: the empty-query card first, a
// query typed into the field, then the hits (each opens its transcript),
// then a query only meaning finds, with its
// notice (hits by meaning have no score threshold).
Item {
    id: root
    width: 900
    height: 640

    TestCase {
        name: "SearchView"
        when: windowShown

        property Item view: null

        function initTestCase() {
            verify(ScreenFixture.addTranscript("Quarterly planning",
                                               ["We agreed on the roadmap and the budget.",
                                                "The budget review moves to Friday."]))
        }

        function init() {
            view = ScreenFixture.open("search", root)
            verify(view !== null)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function item(name) {
            return findChild(view, name)
        }

        function test_emptyQueryThenResultsThenMeaningOnly() {
            compare(item("searchResults").visible, false)
            const field = item("searchField")
            verify(field.visible)
            field.forceActiveFocus()
            keyClick(Qt.Key_B)
            keyClick(Qt.Key_U)
            keyClick(Qt.Key_D)
            keyClick(Qt.Key_G)
            keyClick(Qt.Key_E)
            keyClick(Qt.Key_T)
            compare(ScreenFixture.viewModel.queryText, "budget")
            tryCompare(ScreenFixture.viewModel, "hasSearched", true, 5000)
            tryCompare(item("searchResults"), "visible", true)
            const card = item("searchResult")
            verify(card !== null)
            compare(card.enabled, true, "a hit opens its transcript")

            field.selectAll()
            keyClick(Qt.Key_Z)
            keyClick(Qt.Key_Q)
            keyClick(Qt.Key_X)
            tryCompare(ScreenFixture.viewModel, "queryText", "zqx")
            tryVerify(() => item("searchNotice").visible, 5000)
            verify(item("searchNotice").text.indexOf("by meaning") > 0, item("searchNotice").text)
        }
    }
}
