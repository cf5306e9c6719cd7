import QtQuick
import Corvane.Shell

// The window's toasts, stacked in its top-trailing corner (later toasts draw
// above earlier ones; only the automatic-export suggestion takes a click, the
// others let clicks through). The corner is that of the content below the
// screens' header bar: the bar holds the controls a person is working with
// (a find field, the toolbar buttons), and a toast over them would hide what
// is being typed. `topInset` is the height of that bar; 0 where the window
// shows none.
Item {
    id: toasts

    required property RouteChangeToastViewModel route
    required property DictationErrorToastViewModel dictation
    required property MemoryPressureToastViewModel memory
    required property AutoExportNudgeViewModel nudge
    required property DropResultToastViewModel drop
    property real topInset: 0

    RouteChangeToast {
        anchors.top: parent.top
        anchors.topMargin: toasts.topInset
        anchors.right: parent.right
        viewModel: toasts.route
    }
    DictationErrorToast {
        anchors.top: parent.top
        anchors.topMargin: toasts.topInset
        anchors.right: parent.right
        viewModel: toasts.dictation
    }
    MemoryPressureToast {
        anchors.top: parent.top
        anchors.topMargin: toasts.topInset
        anchors.right: parent.right
        viewModel: toasts.memory
    }
    AutoExportNudgeToast {
        anchors.top: parent.top
        anchors.topMargin: toasts.topInset
        anchors.right: parent.right
        viewModel: toasts.nudge
    }
    DropResultToast {
        anchors.top: parent.top
        anchors.topMargin: toasts.topInset
        anchors.right: parent.right
        viewModel: toasts.drop
    }
}
