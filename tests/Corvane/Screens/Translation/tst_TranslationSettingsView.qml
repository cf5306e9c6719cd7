import QtQuick
import QtTest
import Corvane.Testing

// The translation pane over the demo (a keychain in memory): a typed key is
// saved with Return, which shows the remove button and the connection test
// and marks DeepL ready; removing it (after its confirmation) hides them again. A blank key cannot be
// saved, and the cost stepper stores its steps.
Item {
    id: root
    width: 760
    height: 1000

    TestCase {
        name: "TranslationSettingsView"
        when: windowShown

        property Item view: null

        function init() {
            view = ScreenFixture.open("settings.translation", root)
            verify(view !== null)
            tryCompare(ScreenFixture.viewModel, "busy", false)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function item(name) {
            return findChild(view, name)
        }

        function type(field, text) {
            mouseClick(field)
            tryCompare(field, "activeFocus", true)
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        function test_aKeyIsSavedWithReturnAndRemovedWithTheTrashButton() {
            const vm = ScreenFixture.viewModel
            compare(vm.hasStoredKey, false)
            compare(item("deepLRemoveButton").visible, false)
            compare(item("deepLConnect").visible, false)
            compare(item("deepLRowStatus").text, "No key stored")

            type(item("deepLKeyField"), "   ")
            compare(item("deepLSaveButton").enabled, false)
            keyClick(Qt.Key_Return)
            tryCompare(vm, "busy", false)
            compare(vm.hasStoredKey, false)

            item("deepLKeyField").selectAll()
            type(item("deepLKeyField"), " demo-key:fx ")
            verify(item("deepLSaveButton").enabled)
            keyClick(Qt.Key_Return)
            tryCompare(vm, "hasStoredKey", true)
            tryCompare(vm, "deepLAvailable", true)
            compare(item("deepLKeyField").text, "")
            verify(item("deepLRemoveButton").visible)
            verify(item("deepLConnect").visible)
            compare(item("deepLRowStatus").text, "Ready")
            compare(item("deepLUsage").visible, false)

            // Clicked once the row is laid out again with the button in it.
            const remove = item("deepLRemoveButton")
            tryVerify(() => remove.width > 0 && remove.x > item("deepLSaveButton").x)
            waitForRendering(remove)

            // The key is asked for first: Escape keeps it, the confirmation's
            // Remove Key deletes it.
            const confirmation = item("deepLRemoveConfirmation")
            mouseClick(remove)
            tryCompare(confirmation, "opened", true)
            tryCompare(item("deepLRemoveCancel"), "activeFocus", true)
            keyClick(Qt.Key_Escape)
            tryCompare(confirmation, "visible", false)
            compare(vm.hasStoredKey, true)

            mouseClick(remove)
            tryCompare(confirmation, "opened", true)
            mouseClick(item("deepLRemoveConfirm"))
            tryCompare(vm, "hasStoredKey", false)
            tryCompare(vm, "deepLAvailable", false)
            compare(item("deepLRemoveButton").visible, false)
            compare(item("deepLConnect").visible, false)
        }

        function test_theCostStepperStoresItsSteps() {
            const vm = ScreenFixture.viewModel
            const before = vm.softWarningThreshold
            mouseClick(item("thresholdUp"))
            tryVerify(() => Math.abs(vm.softWarningThreshold - (before + 0.05)) < 1e-9)
            compare(item("thresholdValue").text, vm.thresholdText)
            mouseClick(item("thresholdDown"))
            mouseClick(item("thresholdDown"))
            tryVerify(() => Math.abs(vm.softWarningThreshold - (before - 0.05)) < 1e-9)
        }

        function test_theDefaultProviderPickerOffersTheReadyKinds() {
            const vm = ScreenFixture.viewModel
            const picker = item("defaultProviderPicker")
            compare(picker.count, vm.providers.count)
            verify(picker.count >= 1)
            compare(picker.currentIndex, vm.defaultProviderIndex)
        }
    }
}
