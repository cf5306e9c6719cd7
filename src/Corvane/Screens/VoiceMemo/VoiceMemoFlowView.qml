import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// One voice memo: the new-memo screen, the booth (or the classic screen)
// while it records or is paused, the ready screen, then the hand-off, each for the flow's state.
StudioScreen {
    id: screen

    required property VoiceMemoFlowViewModel viewModel

    screenModel: screen.viewModel
    busy: false

    toolbar: [
        // The microphone a new memo records from; the recorder reads the
        // choice as it starts.
        InputDevicePicker {
            objectName: "newMemoDevicePicker"
            visible: screen.viewModel.screen === VoiceMemoFlowViewModel.New
            implicitWidth: 240
            viewModel: screen.viewModel.devicePicker
        },
        StudioText {
            objectName: "flowElapsed"
            visible: screen.viewModel.screen === VoiceMemoFlowViewModel.Active
            font: StudioFont.mono(13)
            color: StudioPalette.textDim
            text: flowClock.shown
            StudioSteppedText {
                id: flowClock
                value: screen.viewModel.elapsedText
            }
        }
    ]

    VoiceMemoNewView {
        objectName: "voiceMemoNew"
        anchors.fill: parent
        visible: screen.viewModel.screen === VoiceMemoFlowViewModel.New
        viewModel: screen.viewModel
    }
    VoiceMemoActiveView {
        objectName: "voiceMemoActive"
        anchors.fill: parent
        visible: screen.viewModel.screen === VoiceMemoFlowViewModel.Active
        viewModel: screen.viewModel
    }
    VoiceMemoReadyView {
        objectName: "voiceMemoReady"
        anchors.fill: parent
        visible: screen.viewModel.screen === VoiceMemoFlowViewModel.Ready
        viewModel: screen.viewModel
    }
    VoiceMemoHandoffView {
        objectName: "voiceMemoHandoff"
        anchors.fill: parent
        visible: screen.viewModel.screen === VoiceMemoFlowViewModel.Handoff
    }
}
