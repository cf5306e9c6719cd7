import QtQuick
import QtTest
import Corvane.Testing

// The find-and-replace pane over the demo library: the empty state's button
// opens the editor on a blank draft; Save waits for a pattern; a saved rule
// shows as "pattern → —" with its scope; its switch and Delete (after the
// confirmation) change the stored rule; Apply to Library follows the rules.
Item {
    id: root
    width: 900
    height: 600

    TestCase {
        name: "FindReplaceSettingsView"
        when: windowShown

        property Item view: null

        function init() {
            view = ScreenFixture.open("settings.findReplace", root)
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

        function test_addingARuleFromTheEmptyState() {
            const vm = ScreenFixture.viewModel
            compare(vm.rules.count, 0)
            const empty = item("findReplaceEmpty")
            verify(empty !== null)
            compare(item("applyToLibrary").enabled, false)
            empty.ctaTriggered()
            verify(vm.editor.open)
            tryCompare(item("findReplaceRuleEditor"), "opened", true)
            const save = overlayItem("ruleSave")
            compare(save.enabled, false)
            compare(save.text, "Add Rule")
            const field = overlayItem("rulePatternField")
            mouseClick(field)
            keyClick(Qt.Key_Space)
            compare(save.enabled, false)
            keyClick(Qt.Key_U)
            keyClick(Qt.Key_M)
            compare(vm.editor.pattern, " um")
            verify(save.enabled)
            mouseClick(save)
            compare(vm.editor.open, false)
            compare(vm.rules.count, 1)
            verify(item("applyToLibrary").enabled)
            tryVerify(() => item("rulePattern") !== null)
            compare(item("rulePattern").text, " um")
            compare(item("ruleReplacement").text, "—")
            compare(item("ruleScope").text, "All transcripts")

            mouseClick(item("ruleActive"))
            compare(vm.rules.count, 1)
            compare(item("applyToLibrary").enabled, false)

            mouseClick(item("ruleDelete"))
            verify(vm.deletionPending)
            compare(vm.rules.count, 1)
            tryCompare(item("deleteRuleConfirmation"), "opened", true)
            const confirm = overlayItem("deleteRuleConfirm")
            mouseClick(confirm)
            compare(vm.deletionPending, false)
            compare(vm.rules.count, 0)
        }

        function addRule(pattern, replacement) {
            const vm = ScreenFixture.viewModel
            vm.add()
            vm.editor.pattern = pattern
            vm.editor.replacement = replacement
            verify(vm.commitDraft())
        }

        // Every row's replacement (and the arrow before it) starts at the
        // same place, whatever the length of its pattern.
        function test_rowsLineUpInColumns() {
            addRule("a", "b")
            addRule("a considerably longer pattern", "c")
            const list = item("findReplaceRules")
            tryCompare(list, "count", 2)
            let starts = []
            let ids = []
            for (let i = 0; i < list.count; ++i) {
                // The list makes its rows at its next layout.
                tryVerify(() => list.itemAtIndex(i) !== null)
                const row = list.itemAtIndex(i)
                ids.push(row.ruleId)
                const replacement = findChild(row, "ruleReplacement")
                starts.push(replacement.mapToItem(list, 0, 0).x)
            }
            compare(starts[0], starts[1])
            // The library is this file's: leave it as the next case expects.
            const vm = ScreenFixture.viewModel
            for (const id of ids) {
                vm.requestDelete(id)
                vm.confirmDelete()
            }
            compare(vm.rules.count, 0)
        }

        function test_theRegexSwitchDisablesWholeWordAndShowsTheError() {
            const vm = ScreenFixture.viewModel
            vm.add()
            tryCompare(item("findReplaceRuleEditor"), "opened", true)
            const wholeWord = overlayItem("ruleWholeWord")
            mouseClick(wholeWord)
            verify(vm.editor.wholeWord)
            mouseClick(overlayItem("ruleRegex"))
            compare(wholeWord.enabled, false)
            compare(wholeWord.checked, true)
            vm.editor.pattern = "(open"
            vm.editor.sampleText = "any"
            verify(overlayItem("ruleSampleResult").text.indexOf("U_REGEX") >= 0)
            mouseClick(overlayItem("ruleCancel"))
            compare(vm.editor.open, false)
            compare(vm.rules.count, 0)
        }
    }
}
