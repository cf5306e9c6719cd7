import QtQuick
import QtTest
import Corvane.Testing

// The ready screen's engine picker as a person uses it: shown once a memo is
// finished, its button opens a menu of the on-device engine and the cloud
// services with a stored key (each with its cost line); choosing one names
// it on the button and hands it to the memo. Without a key the menu offers
// the on-device engine alone. Space opens the menu from the keyboard.
Item {
    id: root
    width: 1200
    height: 760

    TestCase {
        name: "CloudSTTEnginePickerView"
        when: windowShown

        property Item view: null

        function cleanup() {
            verify(ScreenFixture.removeSecret("cloud-stt.openai"))
            ScreenFixture.close()
            view = null
        }

        function item(name) {
            return findChild(view, name)
        }

        // Opens the memo page, records and finishes a memo: the ready
        // screen with its picker loaded.
        function finishedMemo() {
            view = ScreenFixture.open("voiceMemo", root)
            verify(view !== null)
            mouseClick(item("newMemoStart"))
            tryCompare(item("voiceMemoBooth"), "visible", true, 10000)
            mouseClick(item("boothFinish"))
            tryCompare(item("voiceMemoReady"), "visible", true, 10000)
            const vm = ScreenFixture.viewModel
            tryVerify(() => vm.enginePicker !== null, 10000)
            tryCompare(item("readyEnginePicker"), "visible", true)
            return vm
        }

        function menuEntries() {
            const menu = item("enginePickerMenu")
            const names = []
            for (let i = 0; i < menu.count; ++i)
                names.push(menu.itemAt(i).objectName)
            return names
        }

        function test_choosesAStoredCloudServiceFromTheMenu() {
            verify(ScreenFixture.storeSecret("cloud-stt.openai", "sk-test"))
            const vm = finishedMemo()
            const button = item("enginePickerButton")
            compare(button.text, "On this computer")

            mouseClick(button)
            const menu = item("enginePickerMenu")
            tryCompare(menu, "opened", true)
            compare(menuEntries(), ["engineEntry_local", "engineEntry_cloud:openAIWhisper"])
            const cloud = menu.itemAt(1)
            verify(menu.itemAt(0).checked)
            const line = findChild(cloud, "engineCostLine")
            verify(line.visible)
            verify(/^About \$\d+\.\d{2,3}$/.test(line.text), line.text)
            compare(findChild(menu.itemAt(0), "engineCostLine").visible, false)

            mouseClick(cloud)
            tryCompare(menu, "opened", false)
            compare(vm.enginePicker.choice, "cloud:openAIWhisper")
            compare(button.text, "OpenAI Whisper")
            // The memo will run there: the flow took the choice over.
            compare(vm.engineDisplay, "openai")
        }

        function test_withoutAKeyOnlyTheLocalEngineIsOfferedAndSpaceOpensTheMenu() {
            finishedMemo()
            const button = item("enginePickerButton")
            button.forceActiveFocus()
            keyClick(Qt.Key_Space)
            const menu = item("enginePickerMenu")
            tryCompare(menu, "opened", true)
            compare(menuEntries(), ["engineEntry_local"])
            keyClick(Qt.Key_Escape)
            tryCompare(menu, "opened", false)
        }
    }
}
