import QtQuick
import QtTest
import Corvane.Testing

// The Ask Vault screen driven as a person would, answered by the demo
// container's canned chat provider: the suggested questions while there is no
// conversation, a blank draft that cannot be sent, a picked question that
// fills the composer without sending, Return that sends and empties it, and
// the clear button's confirmation (Cancel keeps everything, Delete clears).
Item {
    id: root
    width: 900
    height: 640

    TestCase {
        name: "VaultChatView"
        when: windowShown

        property Item view: null

        function init() {
            view = ScreenFixture.open("askVault", root)
            verify(view !== null)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function item(name) {
            return findChild(view, name)
        }

        function type(text) {
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        function test_pickSendAndClear() {
            const vm = ScreenFixture.viewModel
            verify(item("vaultChatEmpty").visible)
            compare(item("vaultChatClear").enabled, false, "nothing to clear")
            const composer = item("vaultChatComposer")
            const send = item("vaultChatSend")
            composer.forceActiveFocus()

            // A blank draft cannot be sent; Return leaves it as it is.
            type("   ")
            compare(send.enabled, false)
            keyClick(Qt.Key_Return)
            compare(composer.text, "   ")
            compare(vm.messages.count, 0)

            // A suggested question replaces the draft and is not sent.
            mouseClick(item("vaultChatPrompt"))
            compare(composer.text, "What did we decide last quarter?")
            compare(vm.messages.count, 0)
            verify(send.enabled)

            composer.forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(composer.text, "", "the composer empties at once")
            compare(vm.messages.count, 1)
            tryCompare(vm, "isSending", false, 10000)
            tryCompare(vm.messages, "count", 2)
            verify(!item("vaultChatEmpty").visible)
            verify(item("vaultChatBubble") !== null)

            // Clearing asks first; Cancel keeps the conversation.
            const clear = item("vaultChatClear")
            tryCompare(clear, "enabled", true)
            mouseClick(clear)
            const dialog = item("vaultChatClearConfirmation")
            tryCompare(dialog, "opened", true)
            mouseClick(item("vaultChatClearCancel"))
            tryCompare(dialog, "visible", false)
            compare(vm.messages.count, 2)

            mouseClick(clear)
            tryCompare(dialog, "opened", true)
            mouseClick(item("vaultChatClearDelete"))
            tryCompare(vm.messages, "count", 0)
            verify(item("vaultChatEmpty").visible)
        }
    }
}
