import QtQuick
import QtTest
import Corvane.DesignSystem

Item {
    id: root
    width: 600
    height: 400

    StudioPicker {
        id: picker
        x: 20
        y: 20
        width: 220
        textRole: "label"
        valueRole: "code"
        model: [{ label: "English", code: "en" }, { label: "German", code: "de" }, { label: "French", code: "fr" }]
    }
    SignalSpy { id: activations; target: picker; signalName: "activated" }

    StudioPicker {
        id: plain
        x: 300
        y: 20
        width: 200
        model: ["gpt-4o-mini", "gpt-4o"]
    }

    TestCase {
        name: "StudioPicker"
        when: windowShown

        function init() {
            StudioAppearance.schemeOverride = StudioAppearance.System
            picker.enabled = true
            picker.currentIndex = 0
            picker.popup.close()
            activations.clear()
        }

        function child(item, name) {
            return findChild(item, name)
        }

        function test_showsTheChosenEntryAndItsValue() {
            compare(picker.displayText, "English")
            compare(picker.currentValue, "en")
            compare(picker.indexOfValue("fr"), 2)
            compare(picker.indexOfValue("xx"), -1)
            compare(child(picker, "pickerText").text, "English")
            compare(plain.displayText, "gpt-4o-mini")
            compare(plain.textAt(1), "gpt-4o")
        }

        function test_keyboardChoosesAndReportsEachChoice_data() {
            return [
                { tag: "arrow on the closed picker", keys: [Qt.Key_Down], index: 1 },
                { tag: "two arrows", keys: [Qt.Key_Down, Qt.Key_Down], index: 2 },
                { tag: "open, move, accept", keys: [Qt.Key_Space, Qt.Key_Down, Qt.Key_Down, Qt.Key_Return], index: 2 },
            ]
        }

        function test_keyboardChoosesAndReportsEachChoice(data) {
            picker.forceActiveFocus(Qt.TabFocusReason)
            for (const key of data.keys)
                keyClick(key)
            tryCompare(picker, "currentIndex", data.index)
            compare(picker.currentValue, picker.model[data.index].code)
            verify(activations.count >= 1)
            compare(activations.signalArguments[activations.count - 1][0], data.index)
            tryCompare(picker.popup, "visible", false)
        }

        function test_openListShowsEveryEntryAndTheChoiceCloseIt() {
            picker.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
            tryCompare(picker.popup, "opened", true)
            const list = picker.popup.contentItem
            compare(list.count, 3)
            keyClick(Qt.Key_Escape)
            tryCompare(picker.popup, "visible", false)
            compare(picker.currentIndex, 0)
            compare(activations.count, 0)
        }

        function test_focusRingOnlyForKeyboardFocus() {
            const ring = child(picker, "pickerFocusRing")
            plain.forceActiveFocus(Qt.MouseFocusReason)
            verify(!ring.visible)
            picker.forceActiveFocus(Qt.TabFocusReason)
            verify(ring.visible)
            compare(ring.border.color, StudioPalette.accent)
            picker.focus = false
            plain.forceActiveFocus(Qt.MouseFocusReason)
            picker.forceActiveFocus(Qt.MouseFocusReason)
            verify(!ring.visible)
        }

        function test_disabledPickerIsFadedAndIgnoresKeys() {
            picker.enabled = false
            compare(picker.opacity, 0.5)
            keyClick(Qt.Key_Down)
            compare(picker.currentIndex, 0)
            compare(activations.count, 0)
        }

        function test_coloursFollowTheScheme() {
            const field = child(picker, "pickerField")
            const text = child(picker, "pickerText")
            const popupBackground = picker.popup.background
            StudioAppearance.schemeOverride = StudioAppearance.Light
            const light = [field.color.toString(), field.border.color.toString(), text.color.toString(),
                           popupBackground.color.toString()]
            compare(text.color, StudioPalette.light.text)
            compare(popupBackground.color, StudioPalette.light.background)
            StudioAppearance.schemeOverride = StudioAppearance.Dark
            const dark = [field.color.toString(), field.border.color.toString(), text.color.toString(),
                          popupBackground.color.toString()]
            compare(text.color, StudioPalette.dark.text)
            compare(popupBackground.color, StudioPalette.dark.background)
            for (let i = 0; i < light.length; ++i)
                verify(light[i] !== dark[i], "role " + i + " is " + light[i] + " in both schemes")
            // Light text on the dark list, dark text on the light one.
            verify(StudioPalette.dark.text.hslLightness > 0.8)
            verify(StudioPalette.dark.background.hslLightness < 0.1)
        }

        function test_rowsUseThePaletteAndMarkTheChoice() {
            StudioAppearance.schemeOverride = StudioAppearance.Dark
            picker.currentIndex = 1
            picker.popup.open()
            tryCompare(picker.popup, "opened", true)
            const list = picker.popup.contentItem
            list.currentIndex = 1
            const row = list.currentItem
            verify(row !== null)
            compare(row.text, "German")
            verify(row.chosen)
            const title = child(row, "pickerRowTitle")
            compare(title.color, StudioPalette.dark.text)
            compare(title.font.weight, Font.DemiBold)
            picker.popup.close()
        }
    }
}
