import QtQuick
import QtTest
import Corvane.Testing

// The live-captions pane over the demo: the model picker starts with
// Automatic and shows the stored choice; the size and layout buttons and the
// switches write their settings and show them at once.
Item {
    id: root
    width: 760
    height: 720

    TestCase {
        name: "LiveCaptionsSettingsView"
        when: windowShown

        property Item view: null

        function init() {
            view = ScreenFixture.open("settings.liveCaptions", root)
            verify(view !== null)
            tryCompare(ScreenFixture.viewModel, "busy", false)
        }

        function cleanup() {
            const vm = ScreenFixture.viewModel
            vm.fontSize = "l"
            vm.layout = "default"
            vm.alwaysOnTop = true
            vm.streamingModel = "auto"
            ScreenFixture.close()
            view = null
        }

        function item(name) {
            return findChild(view, name)
        }

        function test_theModelPickerStartsWithAutomatic() {
            const picker = item("captionsStreamingModel")
            compare(picker.currentIndex, 0)
            compare(picker.displayText, "Automatic (best for this computer)")
            compare(item("captionsInstallPrompt").visible, !ScreenFixture.viewModel.hasEnglishModels)
            ScreenFixture.viewModel.streamingModel = "openai_whisper-not-installed.en"
            compare(picker.currentIndex, -1)
            compare(picker.displayText, "")
        }

        function test_theButtonsAndSwitchesWriteTheirSettings() {
            const vm = ScreenFixture.viewModel
            const xl = item("captionsFontSize_xl")
            verify(!xl.checked)
            verify(item("captionsFontSize_l").checked)
            mouseClick(xl)
            compare(vm.fontSize, "xl")
            verify(xl.checked)
            verify(!item("captionsFontSize_l").checked)

            mouseClick(item("captionsLayout_compact"))
            compare(vm.layout, "compact")

            const onTop = item("captionsAlwaysOnTop")
            verify(onTop.checked)
            mouseClick(onTop)
            compare(vm.alwaysOnTop, false)
            compare(item("captionsOpacity").value, vm.opacity)
        }
    }
}
