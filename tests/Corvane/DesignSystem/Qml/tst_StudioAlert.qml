import QtQuick
import QtTest
import Corvane.DesignSystem

// The alert: its title and message, its buttons in a row at the bottom
// right in the order given, Escape closes it, and a window that narrows and
// widens again lays the wrapped message out without a binding loop.
Item {
    id: root
    width: 800
    height: 600

    StudioAlert {
        id: alert
        title: "Clear the conversation?"
        titleObjectName: "alertTitle"
        message: "Every question and answer is deleted. Your transcripts are not touched, and nothing else is."
        messageObjectName: "alertMessage"

        CorvaneButton { id: cancel; objectName: "alertCancel"; text: "Cancel"; onClicked: alert.reject() }
        CorvaneButton { id: remove; objectName: "alertDelete"; text: "Delete"; onClicked: alert.accept() }
    }
    SignalSpy { id: accepted; target: alert; signalName: "accepted" }

    TestCase {
        name: "StudioAlert"
        when: windowShown

        function cleanup() {
            alert.close()
            tryCompare(alert, "visible", false)
            root.width = 800
        }

        function test_textsButtonsAndKeys() {
            alert.open()
            tryCompare(alert, "opened", true)
            compare(alert.header.objectName, "alertTitle")
            compare(alert.header.text, "Clear the conversation?")
            compare(findChild(alert.contentItem, "alertMessage").text, alert.message)
            verify(alert.width <= 420)
            const cancelAt = cancel.mapToItem(root, 0, 0)
            const deleteAt = remove.mapToItem(root, 0, 0)
            verify(cancelAt.x < deleteAt.x, "the buttons keep their order")
            fuzzyCompare(deleteAt.x + remove.width, alert.x + alert.width - 20, 1)
            verify(deleteAt.y > alert.y + alert.height / 2, "the buttons sit at the bottom")

            keyClick(Qt.Key_Escape)
            tryCompare(alert, "visible", false)
            compare(accepted.count, 0)
            alert.open()
            tryCompare(alert, "opened", true)
            mouseClick(remove)
            compare(accepted.count, 1)
        }

        function test_resizingLogsNoBindingLoop() {
            failOnWarning(/Binding loop/)
            for (const width of [300, 120, 800, 500]) {
                root.width = width
                wait(0)
            }
            alert.open()
            tryCompare(alert, "opened", true)
            root.width = 260
            wait(0)
            root.width = 800
            wait(0)
            verify(alert.height > 0)
        }
    }
}
