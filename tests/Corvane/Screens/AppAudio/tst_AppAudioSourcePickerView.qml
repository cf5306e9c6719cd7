import QtQuick
import QtTest
import Corvane.Testing
import Corvane.Screens

// The app-audio source page driven as a person would, over the demo's
// applications and simulated recorders: the tile and the applications in
// the grid, a search, a choice, the microphone switched off, the capture
// started, stopped and its failure closed again.
Item {
    id: root
    width: 900
    height: 600

    TestCase {
        name: "AppAudioSourcePickerView"
        when: windowShown

        property Item view: null

        function init() {
            view = ScreenFixture.open("appAudioSource", root)
            verify(view !== null)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function item(name) {
            return findChild(view, name)
        }

        function test_chooseSearchAndRecord() {
            tryVerify(() => item("appsGrid").visible)
            tryVerify(() => item("appCell_org.example.Music") !== null)
            verify(item("appCell_allSystemAudio") !== null, "the tile comes first")
            verify(!item("startRecordingButton").enabled, "nothing chosen yet")

            mouseClick(item("appCell_org.example.Music"))
            tryCompare(item("appCell_org.example.Music"), "selected", true)
            verify(item("startRecordingButton").enabled)

            mouseClick(item("appSearchField"))
            keyClick(Qt.Key_P)
            keyClick(Qt.Key_O)
            keyClick(Qt.Key_D)
            tryCompare(ScreenFixture.viewModel, "searchQuery", "pod")
            tryVerify(() => item("appCell_org.example.Music") === null)
            verify(item("appCell_org.example.Podcasts") !== null)
            verify(item("startRecordingButton").enabled, "the hidden choice stays chosen")

            mouseClick(item("recordMicrophoneSwitch"))
            compare(ScreenFixture.viewModel.micEnabled, false)
            mouseClick(item("startRecordingButton"))
            tryVerify(() => item("appAudioFlow").visible)
            tryVerify(() => item("flowRecording").visible)
            compare(item("flowTitleField").text, "Music Audio")
            verify(!item("appsGrid").visible)
            tryVerify(() => item("flowElapsed").text === "0:00:01", 5000)

            mouseClick(item("flowStopButton"))
            // The demo transcribes the capture; the page then hands over to the library.
            tryVerify(() => item("flowHandoff").visible, 30000)
            tryCompare(ScreenFixture.viewModel.flow, "state", AppAudioFlowViewModel.Final, 30000)
            verify(!item("flowFailed").visible)
        }

        function test_emptySearch() {
            tryVerify(() => item("appCell_org.example.Music") !== null)
            mouseClick(item("appSearchField"))
            keyClick(Qt.Key_Z)
            keyClick(Qt.Key_Z)
            tryVerify(() => item("appsEmpty").visible)
            verify(item("appCell_allSystemAudio") !== null)
        }
    }
}
