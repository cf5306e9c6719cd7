import QtQuick
import QtTest
import Corvane.Testing

// The microphone pane over the demo (no audio server, nothing granted yet):
// the request button turns the permission row to granted without reopening
// the pane, and the picker offers the system default input alone.
Item {
    id: root
    width: 640
    height: 420

    TestCase {
        name: "MicrophoneSettingsView"
        when: windowShown

        property Item view: null

        function init() {
            view = ScreenFixture.open("settings.microphone", root)
            verify(view !== null)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function item(name) {
            return findChild(view, name)
        }

        function test_requestingAccessShowsTheGrantedRow() {
            tryCompare(ScreenFixture.viewModel, "busy", false)
            const label = item("permissionLabel")
            const action = item("permissionAction")
            compare(label.text, "Microphone access has not been requested yet.")
            verify(action.visible)
            compare(action.text, "Request Access")
            mouseClick(action)
            tryCompare(label, "text", "Corvane can use the microphone.")
            compare(action.visible, false)
            compare(item("permissionIcon").name, "checkmark.circle.fill")
        }

        function test_withoutAnAudioServerThePickerOffersTheSystemDefault() {
            const picker = item("inputDevicePicker")
            compare(picker.count, 1)
            compare(picker.currentIndex, 0)
            compare(picker.displayText, "System default")
            compare(item("inputLevel").visible, false)
        }
    }
}
