import QtQuick
import QtQuick.Controls
import QtTest
import Corvane.DesignSystem

// The confirmation shown while a view model asks (its `visible` bound to the
// model's flag, as the panes and the memo use it): the flag opens it, and
// Escape, Cancel and the action each report once and lower the flag, so the
// next request opens it again.
Item {
    id: root
    width: 800
    height: 600

    QtObject {
        id: vm
        property bool asking: false
        property int discards: 0
        property int cancels: 0
    }

    StudioConfirmation {
        id: confirmation
        parent: Overlay.overlay
        visible: root.visible && vm.asking
        title: "Discard this memo?"
        message: "“plan” and its recording are deleted."
        actionText: "Discard"
        onConfirmed: { vm.discards += 1; vm.asking = false }
        onCancelled: { vm.cancels += 1; vm.asking = false }
    }

    TestCase {
        name: "StudioConfirmationFlag"
        when: windowShown

        function test_flagOpensEscapeCancelsFlagReopensActionConfirms() {
            vm.asking = true
            tryCompare(confirmation, "opened", true)
            keyClick(Qt.Key_Escape)
            tryCompare(confirmation, "visible", false)
            compare(vm.asking, false)
            compare(vm.cancels, 1)
            vm.asking = true
            tryCompare(confirmation, "opened", true)
            mouseClick(confirmation.actionButton)
            tryCompare(confirmation, "visible", false)
            compare(vm.discards, 1)
            compare(vm.cancels, 1)
            vm.asking = true
            tryCompare(confirmation, "opened", true)
            mouseClick(confirmation.cancelButton)
            tryCompare(confirmation, "visible", false)
            compare(vm.cancels, 2)
        }
    }
}
