import QtQuick
import QtTest
import Corvane.Testing
import Corvane.Screens

// The watched-folders pane as a person uses it in the demo: the empty list,
// a folder typed and added, a wrong path refused with its reason, the row's
// menu opening the editor, a destination saved and shown, and the folder
// removed again.
Item {
    id: root
    width: 900
    height: 600

    TestCase {
        name: "WatchedFoldersSettingsView"
        when: windowShown

        property Item view: null

        function init() {
            view = ScreenFixture.open("settings.watchedFolders", root)
            verify(view !== null)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function item(name) {
            return findChild(view, name)
        }

        function addTyped(path) {
            const field = item("typedFolderPath")
            mouseClick(field)
            tryCompare(field, "activeFocus", true)
            field.text = path
            mouseClick(item("addTypedFolder"))
        }

        function test_aTypedFolderIsAddedEditedAndRemoved() {
            const model = ScreenFixture.viewModel
            verify(item("watchedFoldersEmpty").visible)
            verify(item("addFolderButton").visible)
            compare(item("helperStatusText").text.length > 0, true)
            verify(!item("pendingSpoolCount").visible)
            verify(!item("helperError").visible)

            const folder = ScreenFixture.makeFolder()
            verify(folder.length > 0)
            addTyped(folder + "/missing")
            tryVerify(() => item("watchedFoldersError").visible)
            compare(model.folders.count, 0)

            addTyped(folder)
            tryCompare(model.folders, "count", 1)
            verify(!item("watchedFoldersEmpty").visible)
            verify(!item("watchedFoldersError").visible)
            compare(item("typedFolderPath").text, "")
            compare(item("folderPath").text, folder)
            verify(!item("folderDestination").visible)

            // The row's menu: with one folder neither move is offered.
            mouseClick(item("folderMenuButton"))
            const menu = item("folderRows").itemAt(0).menu
            tryCompare(menu, "opened", true)
            verify(!menu.itemAt(4).enabled) // Move Up
            verify(!menu.itemAt(5).enabled) // Move Down
            menu.itemAt(1).triggered() // Set Destination
            menu.close()
            tryVerify(() => model.editingId.length > 0)

            const editor = view.editor
            tryCompare(editor, "opened", true)
            const name = findChild(editor.contentItem, "folderNameField")
            const subfolder = findChild(editor.contentItem, "folderSubfolderField")
            compare(name.text, model.draftDisplayName)
            name.text = "   "
            const save = findChild(editor.footer, "folderEditSave")
            verify(!save.enabled)
            name.text = "Calls"
            subfolder.text = " /Meetings/ "
            verify(save.enabled)
            mouseClick(save)
            tryCompare(editor, "visible", false)
            compare(model.editingId, "")
            tryCompare(item("folderName"), "text", "Calls")
            verify(item("folderDestination").visible)
            compare(item("folderDestination").text, "→ Meetings/")

            mouseClick(item("folderMenuButton"))
            tryCompare(menu, "opened", true)
            menu.itemAt(7).triggered() // Remove
            menu.close()
            tryCompare(model.folders, "count", 0)
            verify(item("watchedFoldersEmpty").visible)
        }
    }
}
