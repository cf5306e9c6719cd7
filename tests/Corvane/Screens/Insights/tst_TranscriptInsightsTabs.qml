import QtQuick
import QtTest
import Corvane.Testing

// The transcript page's tab strip and its AI tabs over the demo container:
// the strip offers the transcript, highlights, action items, chat and
// translation (no video: the recording has none); switching shows each tab in place of the body;
// the highlights tab's empty state and control row; the action items tab
// asks before it extracts again, and Cancel starts nothing; a question typed
// in the chat tab is sent with Return and answered (by the demo's provider);
// a transcript whose own Ollama server is gone shows the recovery banner,
// whose fallback goes back to the default provider and hides it; the chat's
// cost line prices the draft with a priced provider chosen for the
// transcript and is gone with the default (free) one or a blank draft.
Item {
    id: root
    width: 900
    height: 700

    // Reads the clipboard back.
    TextEdit {
        id: pasted
        visible: false
    }

    TestCase {
        name: "TranscriptInsightsTabs"
        when: windowShown

        property Item view: null

        function init() {
            const transcriptId = ScreenFixture.addReadingTranscript("Insights interview")
            verify(transcriptId.length > 0)
            view = ScreenFixture.openTranscript("transcript", root, transcriptId)
            verify(view !== null)
            tryCompare(ScreenFixture.viewModel, "isLoaded", true)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function item(name) {
            return findChild(view, name)
        }

        function chip(label) {
            return findChild(item("tabStrip"), "tab." + label)
        }

        // A tab shown a moment ago is laid out with the next frame; until
        // then its footer lies where the layout first put it, over the
        // strip. A person clicks after that frame; so does the test.
        function clickTab(label) {
            waitForRendering(view)
            mouseClick(chip(label))
        }

        function test_theStripOffersTheBuiltTabsAndSwitches() {
            const strip = item("tabStrip")
            verify(strip.visible)
            compare(strip.shownLabels, ["Transcript", "Highlights", "Action Items", "Chat", "Translation"])
            verify(item("readingBody").visible)

            clickTab("Highlights")
            tryCompare(ScreenFixture.viewModel, "selectedTab", 1)
            tryVerify(() => item("highlightsTab") !== null)
            verify(!item("readingBody").visible)
            const empty = item("highlightsEmpty")
            verify(empty.visible)
            compare(empty.title, "No summary yet")
            verify(item("regenerateButton").enabled)
            compare(item("providerMenuButton").text, "Fake (canned)")

            clickTab("Action Items")
            tryVerify(() => item("actionItemsTab") !== null)
            verify(!item("highlightsTabLoader").visible, "the tab view hides when another is shown")
            verify(item("actionItemsEmpty").visible)

            clickTab("Transcript")
            tryVerify(() => item("readingBody").visible)
        }

        function test_extractingActionItemsAgainAsksFirst() {
            clickTab("Action Items")
            tryVerify(() => item("actionItemsTab") !== null)
            const vm = ScreenFixture.viewModel.actionItems
            mouseClick(item("regenerateActionItems"))
            const dialog = findChild(view, "regenerateConfirm")
            tryCompare(dialog, "opened", true)
            mouseClick(findChild(root.Window.window.contentItem, "cancelButton"))
            tryCompare(dialog, "visible", false)
            compare(vm.isRegeneratingActionItems, false, "Cancel starts nothing")

            mouseClick(item("regenerateActionItems"))
            tryCompare(dialog, "opened", true)
            mouseClick(findChild(root.Window.window.contentItem, "confirmButton"))
            compare(vm.isRegeneratingActionItems, true)
            tryCompare(vm, "isRegeneratingActionItems", false)
        }

        function test_anUnreachableLocalServerOffersRecovery() {
            const configId = ScreenFixture.addProviderConfig("ollama", "Home Ollama",
                                                             ScreenFixture.unusedLoopbackAddress(), "llama3.2")
            verify(configId.length > 0)
            clickTab("Highlights")
            tryVerify(() => item("highlightsTab") !== null)
            const vm = ScreenFixture.viewModel.summary
            const banner = item("localRecoveryHint")
            verify(!banner.visible, "nothing has failed yet")

            vm.refresh()
            tryCompare(vm.providers, "count", 2)
            vm.chooseProvider(configId)
            tryCompare(vm, "currentProviderKind", "ollama")
            mouseClick(item("regenerateButton"))
            tryCompare(vm, "isGeneratingSummary", false)
            tryVerify(() => banner.visible, 10000, "the server cannot be reached")
            verify(item("summaryError").visible)
            verify(item("copyServeCommandButton").visible)
            verify(item("localRecoveryBody").text.indexOf("ollama serve") >= 0)
            compare(item("useDefaultProviderButton").text, "Use Fake (canned) instead")

            mouseClick(item("useDefaultProviderButton"))
            tryVerify(() => !banner.visible)
            tryCompare(vm, "isGeneratingSummary", false)
            compare(vm.providerTitle, "Fake (canned)")
            compare(vm.summaryErrorMessage, "")
        }

        function test_aQuestionIsSentAndAnswered() {
            clickTab("Chat")
            tryVerify(() => item("chatTab") !== null)
            const vm = ScreenFixture.viewModel.chat
            verify(item("chatSuggestions").visible)
            const composer = item("chatComposer")
            mouseClick(composer)
            tryCompare(composer, "activeFocus", true)
            keyClick("W")
            keyClick("h")
            keyClick("o")
            compare(composer.text, "Who")
            keyClick(Qt.Key_Return)
            compare(composer.text, "", "a sent question leaves the composer")
            tryCompare(vm.messages, "count", 2)
            tryCompare(vm, "isSendingChatMessage", false)
            verify(!item("chatSuggestions").visible)
        }

        // A bubble's right-click menu copies its words; only the last answer
        // offers to ask for it again.
        function test_aBubblesMenuCopiesItAndTheLastAnswerRegenerates() {
            clickTab("Chat")
            tryVerify(() => item("chatTab") !== null)
            const vm = ScreenFixture.viewModel.chat
            const composer = item("chatComposer")
            mouseClick(composer)
            tryCompare(composer, "activeFocus", true)
            keyClick("W")
            keyClick("h")
            keyClick("o")
            keyClick(Qt.Key_Return)
            tryCompare(vm.messages, "count", 2)
            tryCompare(vm, "isSendingChatMessage", false)
            waitForRendering(view)

            const bubbles = []
            const collect = parent => {
                const children = parent.children
                for (let i = 0; children && i < children.length; ++i) {
                    const child = children[i]
                    if (child.objectName === "chatBubble")
                        bubbles.push(child)
                    collect(child)
                }
            }
            collect(item("chatTab"))
            compare(bubbles.length, 2)
            bubbles.sort((a, b) => a.index - b.index)
            const [question, answer] = bubbles

            for (const [bubble, regenerates] of [[question, false], [answer, true]]) {
                mouseClick(bubble, bubble.isUser ? bubble.width - 40 : 40, bubble.height / 2, Qt.RightButton)
                const menu = findChild(bubble, "chatBubbleMenu")
                tryCompare(menu, "opened", true)
                compare(findChild(bubble, "chatRegenerateFromMenu").visible, regenerates)
                if (bubble === question) {
                    keyClick(Qt.Key_Escape)
                    tryCompare(menu, "opened", false)
                    continue
                }
                mouseClick(findChild(bubble, "chatCopy"))
                tryCompare(menu, "opened", false)
                pasted.text = ""
                pasted.paste()
                compare(pasted.text, bubble.content)
                verify(pasted.text.length > 0)
            }
        }

        function test_theCostLinePricesTheProviderThatAnswers() {
            const configId = ScreenFixture.addProviderConfig("openAI", "OpenAI mini", "", "gpt-4o-mini")
            verify(configId.length > 0)
            clickTab("Chat")
            tryVerify(() => item("chatTab") !== null)
            const vm = ScreenFixture.viewModel.chat
            // The default and every stored configuration (the cases share a library).
            tryVerify(() => vm.providers.count >= 2)
            const line = item("chatCostLine")
            const composer = item("chatComposer")
            mouseClick(composer)
            tryCompare(composer, "activeFocus", true)
            keyClick("W")
            keyClick("h")
            keyClick("y")
            compare(vm.draft, "Why")
            verify(!line.visible, "the default provider is free")

            vm.chooseProvider(configId)
            tryVerify(() => line.visible)
            // The dollar sign leads, as in every cost the app writes.
            compare(line.text, "\u2248 $0.0003")
            for (let i = 0; i < 3; ++i)
                keyClick(Qt.Key_Backspace)
            compare(vm.draft, "")
            verify(!line.visible, "a blank draft is not priced")

            const suggestion = Array.from(item("chatSuggestions").children).find(c => c.modelData !== undefined)
            verify(suggestion !== undefined)
            mouseClick(suggestion)
            verify(line.visible, "a picked suggestion is priced like a typed one")
            compare(composer.text, vm.draft)

            vm.chooseProvider("")
            tryVerify(() => !line.visible)
            verify(!vm.isShowingCostWarning, "nothing was held for confirmation")
        }
    }
}
