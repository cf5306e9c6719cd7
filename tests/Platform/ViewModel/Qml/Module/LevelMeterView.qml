import QtQuick
import Corvane.Tests.ViewModel

// Shows a level meter's newest value and its calibration state.
Item {
    id: root

    required property LevelMeterViewModel viewModel

    implicitWidth: 200
    implicitHeight: 40

    Text {
        objectName: "levelLabel"
        text: root.viewModel.level.toFixed(1) + " dB"
    }

    Text {
        objectName: "statusLabel"
        y: 20
        text: root.viewModel.busy ? "Calibrating" : root.viewModel.errorMessage
    }

    MouseArea {
        objectName: "calibrateArea"
        anchors.fill: parent
        onClicked: root.viewModel.calibrate()
    }
}
