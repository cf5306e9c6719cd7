import QtQuick
import QtTest
import Corvane.DesignSystem
import Corvane.Testing

// The Ask Vault screen driven as a person would, answered by the demo
// container's canned chat provider: the suggested questions while there is no
// conversation, a blank draft that cannot be sent, a picked question that
// fills the composer without sending, Return that sends and empties it, and
// the clear button's confirmation (Cancel keeps everything, Delete clears),
// and a message's right-click menu, whose one item copies it as stored. The
// question's bubble is drawn in the palette's accent, not the desktop's.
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

        // Everything on the clipboard now, as a text field would paste it.
        function clipboardText() {
            const reader = createTemporaryQmlObject("import QtQuick; TextEdit {}", root)
            reader.paste()
            return reader.text
        }

        function bubbles() {
            const found = []
            const walk = parent => {
                for (let i = 0; i < parent.children.length; ++i) {
                    const child = parent.children[i]
                    if (child.objectName === "vaultChatBubble")
                        found.push(child)
                    walk(child)
                }
            }
            walk(view)
            return found.sort((a, b) => a.y - b.y)
        }

        function test_copyFromTheMessageMenu() {
            const vm = ScreenFixture.viewModel
            const composer = item("vaultChatComposer")
            composer.forceActiveFocus()
            type("Who owns the budget?")
            keyClick(Qt.Key_Return)
            tryCompare(vm, "isSending", false, 10000)
            tryCompare(vm.messages, "count", 2)
            const shown = bubbles()
            compare(shown.length, 2)

            for (let i = 0; i < shown.length; ++i) {
                const bubble = shown[i]
                const menu = findChild(bubble, "vaultChatMessageMenu")
                // A left click opens nothing; a right click opens the menu.
                mouseClick(bubble, bubble.width - 20, bubble.height / 2)
                compare(menu.visible, false)
                mouseClick(bubble, bubble.isUser ? bubble.width - 20 : 20, bubble.height / 2, Qt.RightButton)
                tryCompare(menu, "opened", true)
                compare(menu.count, 1, "one item")
                const copy = menu.itemAt(0)
                compare(copy.text, "Copy")
                mouseClick(copy)
                tryCompare(menu, "visible", false)
                compare(clipboardText(), bubble.content)
            }
            verify(!shown[1].isUser && shown[1].content.length > 0, "the answer was copied last")

            vm.clearHistory()
            tryCompare(vm.messages, "count", 0)
        }

        function test_theQuestionIsDrawnInThePalettesAccent() {
            const vm = ScreenFixture.viewModel
            const composer = item("vaultChatComposer")
            composer.forceActiveFocus()
            type("Who owns the budget?")
            keyClick(Qt.Key_Return)
            tryCompare(vm, "isSending", false, 10000)
            tryCompare(vm.messages, "count", 2)
            const shown = bubbles()
            verify(shown[0].isUser)
            const fill = findChild(shown[0], "vaultChatBubbleFill")
            verify(Qt.colorEqual(fill.color, StudioPalette.accent), "the question: " + fill.color)
            verify(Qt.colorEqual(findChild(shown[0], "bubbleText").color, StudioPalette.background),
                   "its words on the accent")
            verify(!Qt.colorEqual(findChild(shown[1], "vaultChatBubbleFill").color, StudioPalette.accent),
                   "the answer is not filled")
            vm.clearHistory()
            tryCompare(vm.messages, "count", 0)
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
