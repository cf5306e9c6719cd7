import QtQuick
import QtTest
import Corvane.Testing

// The ready screen's engine picker as a person uses it: shown once a memo is
// finished (the demo keychain holds no cloud key), its button names the
// on-device engine, Space opens the menu, which offers that engine alone,
// checked and without a cost line, and Escape closes it. (Choosing a cloud
// service is driven in the real program, over the Secret Service.)
Item {
    id: root
    width: 1200
    height: 760

    TestCase {
        name: "CloudSTTEnginePickerView"
        when: windowShown

        property Item view: null

        function cleanup() {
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
            const menu = findChild(item("enginePickerButton").parent, "enginePickerMenu")
            const names = []
            for (let i = 0; i < menu.count; ++i)
                names.push(menu.itemAt(i).objectName)
            return names
        }

        function test_withoutAKeyOnlyTheLocalEngineIsOfferedAndSpaceOpensTheMenu() {
            finishedMemo()
            const button = item("enginePickerButton")
            button.forceActiveFocus()
            keyClick(Qt.Key_Space)
            const menu = findChild(item("enginePickerButton").parent, "enginePickerMenu")
            tryCompare(menu, "opened", true)
            compare(menuEntries(), ["engineEntry_local"])
            verify(menu.itemAt(0).checked)
            compare(findChild(menu.itemAt(0), "engineCostLine").visible, false)
            compare(button.text, "On this computer")
            keyClick(Qt.Key_Escape)
            tryCompare(menu, "opened", false)
        }
    }
}
