import QtQuick
import QtTest
import Corvane.DesignSystem

// The confirmation before a delete or a discard: its title, its message and
// the red action after Cancel at the trailing edge; Cancel holds the focus
// when it opens, so Return and Space cancel and never confirm; Escape, a
// click outside and Cancel say `cancelled`, the action says `confirmed`.
Item {
    id: root
    width: 800
    height: 600

    StudioConfirmation {
        id: confirmation
        title: "Delete this rule?"
        message: "Segments it already hid stay hidden."
        actionText: "Delete"
    }
    SignalSpy { id: confirmed; target: confirmation; signalName: "confirmed" }
    SignalSpy { id: cancelled; target: confirmation; signalName: "cancelled" }

    TestCase {
        name: "StudioConfirmation"
        when: windowShown

        function init() {
            confirmed.clear()
            cancelled.clear()
        }

        function cleanup() {
            confirmation.close()
            tryCompare(confirmation, "visible", false)
        }

        function openIt() {
            confirmation.open()
            tryCompare(confirmation, "opened", true)
        }

        function test_textsAndButtons() {
            openIt()
            compare(confirmation.header.text, "Delete this rule?")
            compare(confirmation.messageItem.text, "Segments it already hid stay hidden.")
            compare(confirmation.actionButton.text, "Delete")
            compare(confirmation.actionButton.variant, CorvaneButton.Destructive)
            compare(confirmation.cancelButton.variant, CorvaneButton.Secondary)
            const cancelAt = confirmation.cancelButton.mapToItem(root, 0, 0)
            const actionAt = confirmation.actionButton.mapToItem(root, 0, 0)
            verify(cancelAt.x < actionAt.x, "Cancel comes first")
            fuzzyCompare(actionAt.x + confirmation.actionButton.width, confirmation.x + confirmation.width - 20, 1)
        }

        function test_cancelHasTheFocusAndTheKeysNeverConfirm() {
            openIt()
            tryVerify(() => confirmation.cancelButton.activeFocus)
            verify(!confirmation.actionButton.activeFocus)
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_Enter)
            compare(confirmed.count, 0)
            keyClick(Qt.Key_Space)
            tryCompare(confirmation, "visible", false)
            compare(confirmed.count, 0)
            compare(cancelled.count, 1)
        }

        function test_escapeCancels() {
            openIt()
            keyClick(Qt.Key_Escape)
            tryCompare(confirmation, "visible", false)
            compare(cancelled.count, 1)
            compare(confirmed.count, 0)
        }

        function test_theActionConfirmsAndCloses() {
            openIt()
            mouseClick(confirmation.actionButton)
            compare(confirmed.count, 1)
            compare(cancelled.count, 0)
            tryCompare(confirmation, "visible", false)
        }
    }
}
