import QtQuick
import QtTest
import Corvane.Testing
import Corvane.Screens

// The integrations pane as a person uses it in the demo: no commands yet, a
// command made from the shell preset in the editor (Save waits for a
// runnable program), the helper's banner dismissed, the command switched
// off, the run history without a vault, the command deleted after the
// confirmation, and the vault's section before and after a folder is chosen.
Item {
    id: root
    width: 900
    height: 700

    TestCase {
        name: "IntegrationsSettingsView"
        when: windowShown

        property Item view: null

        function init() {
            view = ScreenFixture.open("settings.integrations", root)
            verify(view !== null)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function item(name) {
            return findChild(view, name)
        }

        function test_aCommandIsMadeFromAPresetSwitchedOffAndDeleted() {
            const model = ScreenFixture.viewModel
            const rows = model.commandSettings.commandRows
            verify(item("commandsEmpty").visible)
            verify(!item("runHistoryButton").enabled)
            verify(!item("helperBanner").visible)

            // The editor: nothing to save until the name and program are there.
            mouseClick(item("addCommandButton"))
            const sheet = view.editorSheet
            tryCompare(sheet, "opened", true)
            const save = findChild(sheet.contentItem, "commandEditorSave")
            const path = findChild(sheet.contentItem, "executablePathField")
            const validation = findChild(sheet.contentItem, "executableValidation")
            verify(!save.enabled)
            verify(!validation.visible)

            const preset = findChild(sheet.contentItem, "preset_customShell")
            verify(preset !== null)
            preset.clicked()
            compare(model.editor.name, "Custom shell script")
            tryCompare(findChild(sheet.contentItem, "commandNameField"), "text", "Custom shell script")
            compare(path.text, "/bin/sh")
            compare(findChild(sheet.contentItem, "argumentsField").text.split("\n")[0], "-c")
            verify(validation.visible)
            verify(save.enabled)

            // A folder is there but cannot be run.
            model.editor.executablePath = ScreenFixture.makeFolder()
            compare(findChild(sheet.contentItem, "executableValidationText").text,
                    qsTrId("localAIIngest.editor.validation.notExecutable"))
            verify(!save.enabled)
            model.editor.executablePath = "/bin/sh"
            verify(save.enabled)

            // The log file's name shows only while output goes to the log.
            verify(!findChild(sheet.contentItem, "logFilenameField").visible)
            findChild(sheet.contentItem, "outputPicker_appendToLog").clicked()
            tryVerify(() => findChild(sheet.contentItem, "logFilenameField").visible)
            compare(findChild(sheet.contentItem, "logFilenameField").text, "log.md")

            mouseClick(save)
            tryCompare(rows, "count", 1)
            tryCompare(sheet, "visible", false)
            verify(!item("commandsEmpty").visible)
            compare(item("commandName").text, "Custom shell script")
            compare(item("commandPath").text, "/bin/sh")
            verify(!item("commandDisabled").visible)
            verify(item("runHistoryButton").enabled)

            // The demo's helper is not on: the banner says so until dismissed.
            verify(item("helperBanner").visible)
            mouseClick(item("dismissHelperBannerButton"))
            tryVerify(() => !item("helperBanner").visible)

            // The switch stores the command off.
            mouseClick(item("commandSwitch"))
            tryVerify(() => item("commandDisabled").visible)
            verify(!item("commandSwitch").checked)

            // With one command the menu offers neither move.
            mouseClick(item("commandMenuButton"))
            const menu = findChild(view, "commandRows").itemAt(0).menu
            tryCompare(menu, "opened", true)
            verify(!menu.itemAt(1).visible) // Move Up
            verify(!menu.itemAt(2).visible) // Move Down
            menu.itemAt(4).triggered() // Delete
            menu.close()

            const alert = view.deleteAlert
            tryCompare(alert, "opened", true)
            verify(alert.messageItem.text.indexOf("Custom shell script") >= 0)
            mouseClick(alert.actionButton)
            tryCompare(rows, "count", 0)
            tryCompare(alert, "visible", false)
            verify(item("commandsEmpty").visible)
        }

        function test_theRunHistoryWithoutAVaultSaysWhy() {
            const model = ScreenFixture.viewModel
            mouseClick(item("addCommandButton"))
            tryCompare(view.editorSheet, "opened", true)
            model.editor.name = "Tool"
            model.editor.executablePath = "/bin/sh"
            model.saveEditor()
            tryCompare(model.commandSettings.commandRows, "count", 1)
            tryCompare(view.editorSheet, "visible", false)

            // The new command's row pushes the button down: click it where
            // the next frame draws it, not where it stood before.
            waitForRendering(view)
            mouseClick(item("runHistoryButton"))
            const sheet = view.runHistorySheet
            tryCompare(sheet, "opened", true)
            tryVerify(() => findChild(sheet.contentItem, "runHistoryNoVault").visible)
            verify(!findChild(sheet.contentItem, "clearHistoryButton").enabled)
            mouseClick(findChild(sheet.contentItem, "runHistoryDone"))
            tryCompare(sheet, "visible", false)
            compare(model.runHistory, null)
        }

        function test_theVaultSectionFollowsTheChosenFolder() {
            const model = ScreenFixture.viewModel
            const section = item("vaultSection")
            verify(section.visible)
            compare(findChild(section, "exportVaultStatus").text, qsTrId("export.settings.vault.statusUnconfigured"))
            verify(!findChild(section, "exportVaultDetail").visible)
            verify(!item("openVaultButton").enabled)
            compare(item("chooseVaultButton").text, qsTrId("integrations.export.chooseFolder"))

            const folder = ScreenFixture.makeFolder()
            model.chooseVaultFolder("file://" + folder)
            tryVerify(() => item("openVaultButton").enabled)
            const name = folder.substring(folder.lastIndexOf("/") + 1)
            compare(findChild(section, "exportVaultStatus").text, name)
            verify(findChild(section, "exportVaultDetail").visible)
            compare(item("chooseVaultButton").text, qsTrId("integrations.export.chooseDifferentFolder"))
            compare(item("integrationsError").visible, false)
        }
    }
}
