import QtQuick
import QtTest
import Corvane.Testing

// The ready screen's engine picker as a person uses it: shown once a memo is
// finished (the demo keychain holds no cloud key), its field names the
// on-device engine, Space opens the list, which offers that engine alone,
// chosen and without a cost line, and Escape closes it. (Choosing a cloud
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

        function test_withoutAKeyOnlyTheLocalEngineIsOfferedAndSpaceOpensTheList() {
            finishedMemo()
            const field = item("enginePicker")
            compare(field.displayText, "On this computer")
            compare(field.currentIndex, 0)
            field.forceActiveFocus()
            keyClick(Qt.Key_Space)
            tryCompare(field.popup, "opened", true)
            compare(field.count, 1)
            const entry = findChild(field.popup.contentItem, "engineEntry_local")
            verify(entry !== null)
            verify(entry.chosen)
            compare(findChild(entry, "pickerRowDetail").visible, false)
            keyClick(Qt.Key_Escape)
            tryCompare(field.popup, "opened", false)
            compare(ScreenFixture.viewModel.enginePicker.choice, "local")
        }
    }
}
