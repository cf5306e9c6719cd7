import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The bottom bar: the source the captions hear, and pause or resume, at the
// trailing end over a faint dark backing with a top hairline. The backing
// follows the frame's rounded lower corners.
Item {
    id: bar

    required property LiveCaptionsWindowViewModel viewModel
    property int cornerRadius: 0

    implicitHeight: 48

    Item {
        anchors.fill: parent
        clip: true
        Rectangle {
            width: parent.width
            height: parent.height + bar.cornerRadius
            y: -bar.cornerRadius
            radius: bar.cornerRadius
            color: Qt.rgba(0, 0, 0, 0.18)
        }
    }
    Rectangle {
        width: parent.width
        height: 1
        color: StudioPalette.border
    }
    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 8
        spacing: 4

        Item {
            Layout.fillWidth: true
        }
        LiveCaptionsChip {
            objectName: "sourceChip"
            Layout.maximumWidth: parent.width - 28
            symbol: bar.viewModel.inputDeviceSymbol
            value: bar.viewModel.inputDeviceName
        }
        // Disabled (not hidden) while there is no stream to pause.
        LiveCaptionsIconButton {
            objectName: "pauseButton"
            size: 24
            symbol: bar.viewModel.isPaused ? "play.fill" : "pause.fill"
            label: bar.viewModel.isPaused
                   //% "Resume"
                   ? qsTrId("liveCaptions.chrome.resume")
                   //% "Pause"
                   : qsTrId("liveCaptions.chrome.pause")
            hasAction: bar.viewModel.isStreaming || bar.viewModel.isPaused
            onClicked: bar.viewModel.togglePause()
        }
    }
}
