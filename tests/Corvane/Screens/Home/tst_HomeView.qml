import QtQuick
import QtTest
import Corvane.Screens
import Corvane.Testing

// The Home page driven as a person would: the record bar, the voice-memo
// tile and the no-model banner on an empty library; a recent card per
// transcript; the language sheet searched and a language chosen; a voice memo
// recorded with the record button and stopped again; and the tiles in their
// rows when the page is made a slice per frame, as it is at launch.
Item {
    id: root
    width: 1100
    height: 720

    // Home made away from the frame, a slice at a time, as inside the split
    // view at launch.
    Component {
        id: slicedHome
        Loader {
            width: root.width
            height: root.height
            asynchronous: true
            sourceComponent: HomeView {
                viewModel: ScreenFixture.viewModel
            }
        }
    }

    TestCase {
        name: "HomeView"
        when: windowShown

        property Item view: null

        function init() {
            view = ScreenFixture.open("home", root)
            verify(view !== null)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function item(name) {
            return findChild(view, name)
        }

        function test_a_emptyLibrary() {
            verify(item("homeOmniInput").visible)
            verify(item("homeTile_voiceMemo") !== null)
            verify(item("homeTile_voiceMemo").visible)
            verify(item("homeTile_openFiles").visible)
            compare(item("homeTileComingSoon_openFiles").visible, false, "open files is on by default")
            compare(item("homeTileComingSoon_podcast").visible, true, "podcast is still to come")
            compare(item("homeTileComingSoon_batchExport").visible, true, "batch export is still to come")
            verify(item("homeTile_liveCaptions") !== null, "live captions open their window")
            tryVerify(() => item("homeNoModelBanner").visible)
            verify(item("homeRecentsEmpty").visible)
            compare(item("homeTileBadge_voiceMemo").visible, true, "the voice memo warns of the missing model")
        }

        function test_b_recentCardPerTranscript() {
            verify(ScreenFixture.addTranscript("Weekly planning", ["We agreed on the roadmap."]))
            tryCompare(ScreenFixture.viewModel.recents, "count", 1)
            tryVerify(() => item("homeRecents").visible)
            verify(!item("homeRecentsEmpty").visible)
        }

        function test_c_languageSheet() {
            mouseClick(item("homeLanguageButton"))
            const sheet = item("homeLanguageSheet")
            tryCompare(sheet, "opened", true)
            const field = findChild(sheet, "languageSearchField")
            verify(field !== null)
            tryVerify(() => field.activeFocus)
            keyClick(Qt.Key_D)
            keyClick(Qt.Key_E)
            keyClick(Qt.Key_U)
            keyClick(Qt.Key_T)
            compare(ScreenFixture.viewModel.languagePicker.query, "deut")
            tryCompare(ScreenFixture.viewModel.languagePicker.languages, "count", 1)
            const list = findChild(sheet, "languageList")
            verify(list !== null)
            let row = null
            tryVerify(() => (row = findChild(list.contentItem, "languageRow_de")) !== null)
            mouseClick(row)
            compare(ScreenFixture.viewModel.selectedLanguage, "de")
            compare(ScreenFixture.viewModel.selectedLanguageName, "German")
            verify(sheet.opened, "choosing leaves the sheet open")
            keyClick(Qt.Key_Escape)
            tryCompare(sheet, "opened", false)
            tryCompare(item("homeLanguageLabel"), "text", "German")
        }

        // Once made, and drawn once, every tile is in its row and column:
        // the grid counted them all, not just the first ones finished.
        function test_e_tilesMadeASlicePerFrameSitInTheirRows() {
            const loader = createTemporaryObject(slicedHome, root)
            verify(loader !== null)
            tryCompare(loader, "status", Loader.Ready, 10000)
            waitForRendering(loader)
            const grid = findChild(loader.item, "homeTiles")
            verify(grid !== null)
            const tiles = Array.from(grid.children).filter(child => child.objectName.startsWith("homeTile_"))
            compare(tiles.length, ScreenFixture.viewModel.tiles.count)
            verify(tiles.length > grid.columns, "the tiles fill more than one row")
            for (let i = 0; i < tiles.length; ++i) {
                const column = i % grid.columns
                const row = Math.floor(i / grid.columns)
                const where = tiles[i].objectName + " at " + tiles[i].x + "," + tiles[i].y
                const left = column === 0 ? 0 : tiles[i - 1].x + tiles[i - 1].width + grid.columnSpacing
                fuzzyCompare(tiles[i].x, left, 2, where)
                fuzzyCompare(tiles[i].y, row * (tiles[0].height + grid.rowSpacing), 2, where)
                fuzzyCompare(tiles[i].width, tiles[0].width, 2, where)
            }
        }

        // Recording itself happens on the voice-memo page the button opens
        // (its own tests and the program test drive it end to end).
        function test_d_recordButtonIsOffered() {
            const button = item("homeRecordButton")
            verify(button.visible)
            verify(button.enabled)
        }
    }
}
