import QtQuick
import QtTest
import Corvane.Testing

// The ignored-segments pane over the demo library: the empty state's button
// opens the editor on a blank draft; Save waits for a pattern; the source
// picker and the language field reach the draft; a saved rule shows its
// pattern, its source pill and its language in capitals; its switch follows
// Apply to Library; Delete asks first. The sample line says whether a
// segment would be hidden and shows ICU's error for a bad expression;
// Escape closes the editor without storing anything.
Item {
    id: root
    width: 900
    height: 600

    TestCase {
        name: "IgnoredSegmentsSettingsView"
        when: windowShown

        property Item view: null

        function init() {
            view = ScreenFixture.open("settings.ignoredSegments", root)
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
            for (const c of text)
                keyClick(c)
        }

        function test_addingARuleFromTheEmptyState() {
            const vm = ScreenFixture.viewModel
            compare(vm.rules.count, 0)
            const empty = item("ignoredSegmentsEmpty")
            verify(empty !== null)
            verify(empty.visible)
            compare(item("applyToLibrary").enabled, false)
            empty.ctaTriggered()
            verify(vm.editor.open)
            const sheet = item("ignoredRuleEditor")
            tryCompare(sheet, "opened", true)
            compare(sheet.title, "New Ignored Segment")
            compare(overlayItem("ruleSeededNote").visible, false)
            const save = overlayItem("ruleSave")
            compare(save.enabled, false)
            compare(save.text, "Add Rule")
            mouseClick(overlayItem("rulePatternField"))
            keyClick(Qt.Key_Space)
            compare(save.enabled, false)
            typeText("um")
            compare(vm.editor.pattern, " um")
            verify(save.enabled)

            const picker = overlayItem("ruleSourcePicker")
            compare(picker.displayText, "All sources")
            picker.currentIndex = 1
            picker.activated(1)
            compare(vm.editor.source, "dictation")
            mouseClick(overlayItem("ruleLanguageField"))
            typeText(" en")
            compare(vm.editor.language, " en")

            mouseClick(save)
            compare(vm.editor.open, false)
            compare(vm.rules.count, 1)
            verify(item("applyToLibrary").enabled)
            tryVerify(() => item("rulePattern") !== null)
            compare(item("rulePattern").text, " um")
            compare(item("ruleTagRegex").visible, false)
            compare(item("ruleTagDefault").visible, false)
            verify(item("ruleTagSource").visible)
            compare(item("ruleTagSource").text, "Dictation")
            compare(item("ruleLanguage").text, "EN")

            mouseClick(item("ruleActive"))
            compare(vm.rules.count, 1)
            compare(item("applyToLibrary").enabled, false)

            mouseClick(item("ruleDelete"))
            verify(vm.deletionPending)
            tryCompare(item("deleteRuleConfirmation"), "opened", true)
            mouseClick(overlayItem("deleteRuleCancel"))
            compare(vm.deletionPending, false)
            compare(vm.rules.count, 1)
            mouseClick(item("ruleDelete"))
            tryCompare(item("deleteRuleConfirmation"), "opened", true)
            mouseClick(overlayItem("deleteRuleConfirm"))
            compare(vm.deletionPending, false)
            compare(vm.rules.count, 0)
        }

        function test_theSampleSaysWhatWouldBeHiddenAndShowsTheError() {
            const vm = ScreenFixture.viewModel
            vm.add()
            tryCompare(item("ignoredRuleEditor"), "opened", true)
            vm.editor.pattern = "um"
            const result = overlayItem("ruleSampleResult")
            compare(result.visible, false)
            mouseClick(overlayItem("ruleSampleField"))
            typeText("the summary")
            compare(result.text, "This segment would be kept.")
            vm.editor.sampleText = "Um, right"
            compare(result.text, "This segment would be hidden.")

            mouseClick(overlayItem("ruleRegex"))
            verify(vm.editor.regex)
            vm.editor.pattern = "(open"
            verify(result.text.indexOf("U_REGEX") >= 0)
            verify(overlayItem("ruleSave").enabled)

            // Escape is Cancel: nothing is stored.
            keyClick(Qt.Key_Escape)
            compare(vm.editor.open, false)
            compare(vm.rules.count, 0)
        }
    }
}
