import QtQuick
import QtTest
import Corvane.Testing

// The prompts pane: New Prompt opens the editor, Save waits for a title
// besides spaces, a saved prompt shows first with its title and text; Edit
// opens the editor on its values and Escape leaves it untouched; Duplicate
// adds a copy; Delete asks first and the last delete shows the empty state.
Item {
    id: root
    width: 900
    height: 600

    TestCase {
        name: "PromptsSettingsView"
        when: windowShown

        property Item view: null

        function init() {
            view = ScreenFixture.open("settings.prompts", root)
            verify(view !== null)
            // Whatever the library holds: start from none.
            const vm = ScreenFixture.viewModel
            while (vm.prompts.count > 0) {
                vm.requestDelete(firstId())
                vm.confirmDelete()
            }
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function item(name) {
            return findChild(view, name)
        }

        function firstId() {
            return item("promptsList").itemAt(0).promptId
        }

        function overlayItem(name) {
            return findChild(root.Window.window.contentItem, name)
        }

        function test_creatingEditingDuplicatingAndDeleting() {
            const vm = ScreenFixture.viewModel
            tryCompare(item("promptsEmpty"), "visible", true)
            compare(item("promptsEmpty").title, "No Prompts")

            mouseClick(item("newPrompt"))
            verify(vm.editor.open)
            compare(vm.editor.target, "create")
            tryCompare(item("promptEditor"), "opened", true)
            compare(overlayItem("promptEditorHeading").text, "New Prompt")
            const save = overlayItem("promptSave")
            compare(save.enabled, false)
            const title = overlayItem("promptTitleField")
            mouseClick(title)
            tryCompare(title, "activeFocus", true)
            keyClick(Qt.Key_Space)
            compare(save.enabled, false)
            keyClick(Qt.Key_W)
            keyClick(Qt.Key_K)
            compare(vm.editor.title, " wk")
            verify(save.enabled)
            const body = overlayItem("promptBodyField")
            mouseClick(body)
            tryCompare(body, "activeFocus", true)
            keyClick(Qt.Key_A)
            compare(vm.editor.body, "a")
            mouseClick(save)
            compare(vm.editor.open, false)
            compare(vm.prompts.count, 1)
            tryVerify(() => item("promptTitle") !== null)
            compare(item("promptTitle").text, " wk")
            compare(item("promptBody").text, "a")
            compare(item("promptsEmpty").visible, false)

            mouseClick(item("promptEdit"))
            verify(vm.editor.isEdit)
            tryCompare(item("promptEditor"), "opened", true)
            compare(overlayItem("promptEditorHeading").text, "Edit Prompt")
            compare(overlayItem("promptTitleField").text, " wk")
            keyClick(Qt.Key_Escape)
            tryCompare(vm.editor, "open", false)
            compare(item("promptTitle").text, " wk")

            mouseClick(item("promptDuplicate"))
            compare(vm.prompts.count, 2)

            mouseClick(item("promptDelete"))
            verify(vm.deletionPending)
            compare(vm.prompts.count, 2)
            tryCompare(item("deletePromptConfirmation"), "opened", true)
            mouseClick(overlayItem("deletePromptConfirm"))
            compare(vm.deletionPending, false)
            compare(vm.prompts.count, 1)
            vm.requestDelete(firstId())
            vm.confirmDelete()
            tryCompare(item("promptsEmpty"), "visible", true)
        }
    }
}
