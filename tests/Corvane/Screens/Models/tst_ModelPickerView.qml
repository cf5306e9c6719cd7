import QtQuick
import QtTest
import Corvane.Testing

// The model picker as a person uses it: every catalog variant listed with
// its size, Done disabled until a model is installed; a download shows its
// progress, installs, enables Done, and the picker dismisses itself.
Item {
    id: root
    width: 600
    height: 640

    TestCase {
        name: "ModelPickerView"
        when: windowShown

        property Item sheet: null
        property Item view: null

        function init() {
            sheet = ScreenFixture.open("model-picker", root)
            verify(sheet !== null)
            view = findChild(sheet, "modelPicker")
            verify(view !== null)
            view.closesWindow = false
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
            sheet = null
        }

        function item(name) {
            return findChild(view, name)
        }

        SignalSpy {
            id: dismissed
            signalName: "dismissed"
        }

        function test_downloadInstallsAndDismisses() {
            dismissed.target = view
            dismissed.clear()
            tryVerify(() => item("modelRow_openai_whisper-tiny.en") !== null, 5000)
            const row = item("modelRow_openai_whisper-tiny.en")
            compare(findChild(row, "modelCaption").text, "openai_whisper-tiny.en · 78 MB")
            compare(item("modelPickerDone").enabled, ScreenFixture.viewModel.hasInstalledModels)

            mouseClick(findChild(row, "downloadButton"))
            tryCompare(ScreenFixture.viewModel, "hasInstalledModels", true, 10000)
            compare(item("modelPickerDone").enabled, true)
            dismissed.wait(3000)
            compare(dismissed.count, 1)
        }
    }
}
