import QtQuick
import QtTest
import Corvane.Testing

// The library driven as a person would: the cards of a stored transcript; the
// density switch shows rows under their column titles; a chip that matches
// nothing (the fixture's library holds no dictation) shows the empty state
// while the filter bar stays to switch back.
Item {
    id: root
    width: 1100
    height: 700

    TestCase {
        name: "TranscriptionsView"
        when: windowShown

        property Item view: null

        function init() {
            view = ScreenFixture.open("transcriptions", root)
            verify(view !== null)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function item(name) {
            return findChild(view, name)
        }

        // The chip of this raw value ("all", "mic", "meet", "dict", "file").
        function chip(value) {
            // The chips are the delegates in the group's row.
            const chips = item("librarySourceChips").children[0].children
            for (let i = 0; i < chips.length; ++i) {
                if (chips[i].objectName === "filterChip" && chips[i].modelData.value === value)
                    return chips[i]
            }
            return null
        }

        function test_cardsRowsAndChips() {
            verify(ScreenFixture.addTranscript("Quarterly planning", ["The budget review moves to Friday."]))
            tryCompare(item("libraryCards"), "visible", true)
            compare(item("libraryEmpty").visible, false)

            mouseClick(item("densityRows"))
            tryCompare(item("libraryRows"), "visible", true)
            compare(ScreenFixture.viewModel.showsRows, true)
            tryVerify(() => findChild(item("libraryRows"), "listRowTitle") !== null)
            compare(findChild(item("libraryRows"), "listRowMore").visible, false, "no more menu that does nothing")

            const dictations = chip("dict")
            verify(dictations !== null)
            mouseClick(dictations)
            compare(ScreenFixture.viewModel.sourceFilter, "dict")
            tryCompare(item("libraryEmpty"), "visible", true)
            verify(item("libraryFilterBar").visible)
            // The seeded transcript has a recording without a meeting: a memo.
            mouseClick(chip("mic"))
            compare(ScreenFixture.viewModel.sourceFilter, "mic")
            tryCompare(item("libraryRows"), "visible", true)
            mouseClick(chip("all"))

            mouseClick(item("densityCards"))
            tryCompare(item("libraryCards"), "visible", true)
        }

        // Every row's cells start where their column title does, whatever
        // the title's length, at a wide and a narrow width.
        function test_rowsLineUpUnderTheColumnTitles() {
            verify(ScreenFixture.addTranscript("Q", ["Short."]))
            verify(ScreenFixture.addTranscript("A much longer title for a planning meeting about the budget",
                                               ["Long."]))
            mouseClick(item("densityRows"))
            const rows = item("libraryRows")
            tryCompare(rows, "visible", true)
            // The Qt Quick tests share one library: at least these two.
            tryVerify(() => rows.count >= 2)
            for (const width of [1100, 760]) {
                root.width = width
                waitForRendering(root)
                const whenTitle = findChild(item("libraryColumnHeader"), "columnTitle_when")
                const sizeTitle = findChild(item("libraryColumnHeader"), "columnTitle_size")
                const titleTitle = findChild(item("libraryColumnHeader"), "columnTitleTitle")
                // The titles' row lays itself out on the next polish.
                tryVerify(() => findChild(rows.itemAtIndex(0), "listRowSize").mapToItem(rows, 0, 0).x
                          === sizeTitle.mapToItem(rows, 0, 0).x, 2000, "size column at " + width)
                for (let i = 0; i < rows.count; ++i) {
                    const row = rows.itemAtIndex(i)
                    verify(row !== null)
                    const when = findChild(row, "listRowWhen")
                    compare(when.mapToItem(rows, 0, 0).x, whenTitle.mapToItem(rows, 0, 0).x, "when column at " + width)
                    compare(findChild(row, "listRowSize").mapToItem(rows, 0, 0).x, sizeTitle.mapToItem(rows, 0, 0).x,
                            "size column at " + width)
                    const titleColumn = findChild(row, "listRowTitleColumn")
                    compare(titleColumn.width, titleTitle.width, "title column at " + width)
                    verify(titleColumn.width >= 160, "the title keeps room at " + width)
                }
            }
            root.width = 1100
        }
    }
}
