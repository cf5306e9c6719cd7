import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import Corvane.DesignSystem
import Corvane.Shell

// The window's toasts as the main window's root shows them, over a screen
// with a find field in its header and a content area that counts the clicks
// it gets.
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

    StudioScreen {
        anchors.fill: parent
        title: "Standup"
        toolbar: [
            TextField {
                objectName: "findField"
                Layout.preferredWidth: 220
                placeholderText: "Find in transcript"
            }
        ]
    }

    WindowToasts {
        anchors.fill: parent
        topInset: StudioMetrics.screenHeaderHeight
        route: window.route
        dictation: window.dictation
        memory: window.memory
        nudge: window.nudge
        drop: window.drop
    }
}
