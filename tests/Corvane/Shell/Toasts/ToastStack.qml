import QtQuick
import QtQuick.Window
import Corvane.DesignSystem
import Corvane.Shell

// The window's toasts over a content area that counts the clicks it gets,
// in the order and the corner the main window's root uses.
Window {
    id: window

    required property RouteChangeToastViewModel route
    required property DictationErrorToastViewModel dictation
    required property MemoryPressureToastViewModel memory
    required property AutoExportNudgeViewModel nudge
    required property DropResultToastViewModel drop
    property int clicksBelow: 0

    width: 640
    height: 320
    visible: true
    color: SystemColorToken.windowBackground

    MouseArea {
        anchors.fill: parent
        onClicked: window.clicksBelow++
    }

    RouteChangeToast {
        anchors.top: parent.top
        anchors.right: parent.right
        viewModel: window.route
    }
    DictationErrorToast {
        anchors.top: parent.top
        anchors.right: parent.right
        viewModel: window.dictation
    }
    MemoryPressureToast {
        anchors.top: parent.top
        anchors.right: parent.right
        viewModel: window.memory
    }
    AutoExportNudgeToast {
        anchors.top: parent.top
        anchors.right: parent.right
        viewModel: window.nudge
    }
    DropResultToast {
        anchors.top: parent.top
        anchors.right: parent.right
        viewModel: window.drop
    }
}
