import QtQuick
import QtTest
import Corvane.Testing
import Corvane.Screens

// The export pane as a person uses it in the demo: the status rows, the
// layout's three folders, the subfolder field storing what is typed, and the
// automatic-export switches shown only while the vault is usable.
Item {
    id: root
    width: 900
    height: 600

    TestCase {
        name: "ExportSettingsView"
        when: windowShown

        property Item view: null

        function init() {
            view = ScreenFixture.open("settings.export", root)
            verify(view !== null)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function item(name) {
            return findChild(view, name)
        }

        function test_theStatusRowsAndTheAutomaticExport() {
            const model = ScreenFixture.viewModel
            const configured = model.vaultState === ExportSettingsViewModel.Configured
            verify(item("exportVaultStatus").text.length > 0)
            compare(item("exportVaultDetail").visible, configured || model.vaultState === ExportSettingsViewModel.Unavailable)
            compare(item("exportAutoExport").visible, configured)
            verify(item("exportChooseVault").visible)
        }

        function test_theLayoutNamesItsFolders() {
            tryCompare(ScreenFixture.viewModel.layoutFolders, "count", 3)
            const first = item("exportLayoutFolder")
            verify(first !== null)
            compare(first.text, "raw/")
        }

        function test_theSubfolderIsStoredAsTyped() {
            const field = item("exportDestinationSubfolder")
            mouseClick(field)
            tryCompare(field, "activeFocus", true)
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Slash)
            keyClick(Qt.Key_X)
            keyClick(Qt.Key_Slash)
            compare(ScreenFixture.viewModel.destinationSubfolder, field.text)
            verify(field.text.endsWith(" /x/"))
        }
    }
}
