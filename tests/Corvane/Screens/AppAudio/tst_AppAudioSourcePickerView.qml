import QtQuick
import QtTest
import Corvane.Testing
import Corvane.Screens

// The app-audio source page driven as a person would, over the demo's
// applications and simulated recorders: the tile and the applications in
// the grid, a search, a choice, the microphone switched off, the capture
// started, stopped and its failure closed again; back while it records
// asks first (keep recording, or stop and leave), back otherwise leaves.
Item {
    id: root
    width: 900
    height: 600

    TestCase {
        name: "AppAudioSourcePickerView"
        when: windowShown

        property Item view: null

        SignalSpy {
            id: leaving
            signalName: "goBack"
        }

        function init() {
            view = ScreenFixture.open("appAudioSource", root)
            verify(view !== null)
            // Pushed above Home, as the application shows it.
            view.canGoBack = true
            leaving.target = view
            leaving.clear()
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        // All system audio, no microphone, recording.
        function startRecording() {
            tryVerify(() => item("appCell_allSystemAudio") !== null)
            mouseClick(item("appCell_allSystemAudio"))
            mouseClick(item("recordMicrophoneSwitch"))
            mouseClick(item("startRecordingButton"))
            tryVerify(() => item("flowRecording").visible)
            return ScreenFixture.viewModel.flow
        }

        function test_backWhileRecordingAsksFirst() {
            const flow = startRecording()
            mouseClick(item("screenBack"))
            const alert = item("leaveRecordingAlert")
            tryCompare(alert, "opened", true)
            compare(findChild(alert, "leaveRecordingTitle").text, "Stop recording?")
            compare(alert.message,
                    "Leaving this page stops the recording. What was recorded so far is kept and transcribed.")
            compare(leaving.count, 0, "nothing left yet")

            // Keep Recording: nothing changes.
            mouseClick(findChild(alert, "leaveRecordingKeep"))
            tryCompare(alert, "visible", false)
            compare(flow.state, AppAudioFlowViewModel.Recording)
            verify(!flow.isStopping)
            compare(leaving.count, 0)
            verify(item("flowRecording").visible)

            // Escape is Keep Recording too.
            mouseClick(item("screenBack"))
            tryCompare(alert, "opened", true)
            keyClick(Qt.Key_Escape)
            tryCompare(alert, "visible", false)
            compare(flow.state, AppAudioFlowViewModel.Recording)
            compare(leaving.count, 0)

            // Stop and Leave: the usual stop, then the page goes.
            mouseClick(item("screenBack"))
            tryCompare(alert, "opened", true)
            mouseClick(findChild(alert, "leaveRecordingStop"))
            compare(leaving.count, 1)
            verify(flow.isStopping || flow.state !== AppAudioFlowViewModel.Recording)
            tryVerify(() => flow.state !== AppAudioFlowViewModel.Recording, 10000)
        }

        function test_backWhenNotRecordingLeavesAtOnce() {
            tryVerify(() => item("appsGrid").visible)
            mouseClick(item("screenBack"))
            compare(leaving.count, 1, "no capture: straight back")
            verify(item("leaveRecordingAlert") === null || !item("leaveRecordingAlert").visible)

            // After the stop the capture is no longer running: no question either.
            const flow = startRecording()
            mouseClick(item("flowStopButton"))
            tryVerify(() => flow.state !== AppAudioFlowViewModel.Recording, 10000)
            mouseClick(item("screenBack"))
            compare(leaving.count, 2)
            verify(!item("leaveRecordingAlert").visible)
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
