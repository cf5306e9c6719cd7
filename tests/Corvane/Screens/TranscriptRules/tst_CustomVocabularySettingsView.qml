import QtQuick
import QtTest
import Corvane.Testing

// The custom vocabulary pane over the demo library: the empty state's button
// opens the editor on a blank draft; Save waits for a term; spellings are
// added with Return (trimmed) and removed with their minus button; a saved
// term shows its spellings, its language tag in upper case and the prompt
// count; its switch and Delete (after the confirmation) change the stored
// term; editing shows Update and keeps the row in its place.
Item {
    id: root
    width: 900
    height: 600

    TestCase {
        name: "CustomVocabularySettingsView"
        when: windowShown

        property Item view: null

        function init() {
            view = ScreenFixture.open("settings.customVocabulary", root)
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

        function typeText(text) {
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        function test_aPaneClosedRightAfterTheSpellingsChange() {
            // The spelling rows are made again for each change; the pane (its
            // window closed) going before the next frame must not reach the
            // rows just gone. First in the file: the fault showed on the
            // first sheet an engine makes.
            const vm = ScreenFixture.viewModel
            vm.add()
            tryCompare(item("vocabularyTermEditor"), "opened", true)
            for (const spelling of ["Korvane", "Corvain"]) {
                vm.editor.newAlternate = spelling
                vm.editor.addAlternate()
                wait(0)
            }
            vm.editor.removeAlternate(1)
            wait(0)
            compare(vm.editor.alternativeSpellings, ["Korvane"])
            ScreenFixture.close()
            view = null
            compare(ScreenFixture.viewModel, null)
        }

        function test_addingATermThroughTheSheet() {
            const vm = ScreenFixture.viewModel
            compare(vm.terms.count, 0)
            const empty = item("vocabularyEmpty")
            verify(empty.visible)
            compare(item("vocabularyIndicator").visible, false)
            empty.ctaTriggered()
            verify(vm.editor.open)
            tryCompare(item("vocabularyTermEditor"), "opened", true)
            compare(item("vocabularyTermEditor").title, "New Term")
            const save = overlayItem("termSave")
            compare(save.text, "Save")
            compare(save.enabled, false)

            mouseClick(overlayItem("termField"))
            keyClick(Qt.Key_Space)
            compare(vm.editor.term, " ")
            compare(save.enabled, false)
            keyClick(Qt.Key_Backspace)
            typeText("Corvane")
            compare(vm.editor.term, "Corvane")
            verify(save.enabled)

            const add = overlayItem("newAlternateField")
            mouseClick(add)
            keyClick(Qt.Key_Space)
            compare(overlayItem("addAlternate").enabled, false)
            keyClick(Qt.Key_Return)
            compare(vm.editor.alternativeSpellings.length, 0)
            typeText("Korvane ")
            verify(overlayItem("addAlternate").enabled)
            keyClick(Qt.Key_Return)
            compare(vm.editor.alternativeSpellings, ["Korvane"])
            compare(add.text, "")
            verify(add.activeFocus, "the field keeps the keyboard for the next spelling")
            typeText("Corvain")
            compare(vm.editor.newAlternate, "Corvain")
            mouseClick(overlayItem("addAlternate"))
            compare(vm.editor.alternativeSpellings, ["Korvane", "Corvain"])
            // The rows are made again for the new count; the old ones go
            // at the next turn of the event loop, and the new ones are laid
            // out (until then they lie on top of each other) for the next frame.
            wait(0)
            waitForRendering(root)
            mouseClick(overlayItem("removeAlternate0"))
            compare(vm.editor.alternativeSpellings, ["Corvain"])
            // Typing into a listed spelling edits it in place.
            wait(0)
            waitForRendering(root)
            const first = overlayItem("alternateField0")
            compare(first.text, "Corvain")
            mouseClick(first)
            keyClick(Qt.Key_End)
            typeText("e")
            compare(vm.editor.alternativeSpellings, ["Corvaine"])
            verify(first.activeFocus)

            const language = overlayItem("languageField")
            compare(language.text, "en")
            mouseClick(language)
            keyClick(Qt.Key_A, Qt.ControlModifier)
            typeText(" EN")
            mouseClick(save)
            compare(vm.editor.open, false)
            compare(vm.terms.count, 1)

            tryVerify(() => item("termText") !== null)
            compare(item("termText").text, "Corvane")
            compare(item("termSpellings").text, "Corvaine")
            compare(item("termLanguageText").text, "EN")
            verify(item("vocabularyIndicator").visible)
            compare(item("indicatorCount").text, "1 of 1 terms active in this language.")
            compare(empty.visible, false)

            mouseClick(item("termActive"))
            compare(vm.terms.count, 1)
            compare(vm.coverageTotal, 0)
            compare(item("indicatorCount").text, "0 of 0 terms active in this language.")

            mouseClick(item("termDelete"))
            verify(vm.deletionPending)
            tryCompare(item("deleteTermConfirmation"), "opened", true)
            mouseClick(overlayItem("deleteTermCancel"))
            compare(vm.deletionPending, false)
            compare(vm.terms.count, 1)
            mouseClick(item("termDelete"))
            tryCompare(item("deleteTermConfirmation"), "opened", true)
            mouseClick(overlayItem("deleteTermConfirm"))
            compare(vm.deletionPending, false)
            compare(vm.terms.count, 0)
            verify(empty.visible)
        }

        function test_editingShowsUpdateAndKeepsTheOrder() {
            const vm = ScreenFixture.viewModel
            for (const text of ["older", "newer"]) {
                vm.add()
                vm.editor.term = text
                verify(vm.commitDraft())
            }
            const list = item("vocabularyTerms")
            tryCompare(list, "count", 2)
            tryVerify(() => list.itemAtIndex(1) !== null)
            const olderId = list.itemAtIndex(1).termId
            mouseClick(findChild(list.itemAtIndex(1), "termEdit"))
            verify(vm.editor.open)
            tryCompare(item("vocabularyTermEditor"), "opened", true)
            compare(item("vocabularyTermEditor").title, "Edit Term")
            compare(overlayItem("termSave").text, "Update")
            vm.editor.term = ""
            compare(overlayItem("termSave").enabled, false)
            vm.editor.term = "older, edited"
            mouseClick(overlayItem("termSave"))
            compare(vm.editor.open, false)
            tryVerify(() => list.itemAtIndex(1) !== null && list.itemAtIndex(1).term === "older, edited")
            compare(list.itemAtIndex(1).termId, olderId)
            // Cancel stores nothing.
            vm.edit(olderId)
            tryCompare(item("vocabularyTermEditor"), "opened", true)
            vm.editor.term = "discarded"
            mouseClick(overlayItem("termCancel"))
            compare(vm.editor.open, false)
            compare(list.itemAtIndex(1).term, "older, edited")
            // The library is this file's: leave it empty.
            for (const id of [olderId, list.itemAtIndex(0).termId]) {
                vm.requestDelete(id)
                vm.confirmDelete()
            }
            compare(vm.terms.count, 0)
        }
    }
}
