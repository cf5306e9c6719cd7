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
    // Stacked in the bottom-trailing corner instead, where the shown page
    // needs its top-trailing one (the booth's level meters).
    property bool atBottom: false

    // Each toast is made the first time it is presented and kept from then
    // on: most launches present none, and the window's first frame waits for
    // what the root makes. A toast made presented still slides in (its card
    // takes the hidden state first).
    component ToastSlot: Loader {
        id: slot
        // The toast's file, beside this one, and its view model.
        required property string toast
        required property QtObject viewModel
        required property bool presented
        required property bool atBottom
        property bool wasPresented: false
        anchors.top: slot.atBottom ? undefined : slot.parent.top
        anchors.bottom: slot.atBottom ? slot.parent.bottom : undefined
        anchors.right: slot.parent.right
        active: slot.presented || slot.wasPresented
        onActiveChanged: slot.load()
        Component.onCompleted: slot.load()
        function load() {
            if (!slot.active || slot.status !== Loader.Null)
                return
            slot.wasPresented = true
            slot.setSource(Qt.resolvedUrl(slot.toast + ".qml"), {
                "viewModel": slot.viewModel
            })
        }
    }

    // Below the header bar, in the trailing corner.
    Item {
        anchors.fill: parent
        anchors.topMargin: toasts.topInset

        ToastSlot {
            toast: "RouteChangeToast"
            viewModel: toasts.route
            presented: toasts.route.isPresented
            atBottom: toasts.atBottom
        }
        ToastSlot {
            toast: "DictationErrorToast"
            viewModel: toasts.dictation
            presented: toasts.dictation.isPresented
            atBottom: toasts.atBottom
        }
        ToastSlot {
            toast: "MemoryPressureToast"
            viewModel: toasts.memory
            presented: toasts.memory.isPresented
            atBottom: toasts.atBottom
        }
        ToastSlot {
            toast: "AutoExportNudgeToast"
            viewModel: toasts.nudge
            presented: toasts.nudge.isPresented
            atBottom: toasts.atBottom
        }
        ToastSlot {
            toast: "DropResultToast"
            viewModel: toasts.drop
            presented: toasts.drop.isPresented
            atBottom: toasts.atBottom
        }
    }
}
