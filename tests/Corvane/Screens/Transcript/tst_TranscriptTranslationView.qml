import QtQuick
import QtTest
import Corvane.Testing

// The translation tab over the stored interview with the demo provider: the
// page's Translation tab shows it, the source column holds the
// transcript's text, the target column the stored translation with its
// count, and another target translates again.
Item {
    id: root
    width: 1000
    height: 800

    TestCase {
        name: "TranscriptTranslationView"
        when: windowShown

        property Item view: null

        function init() {
            const transcriptId = ScreenFixture.addReadingTranscript("Studio interview")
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

        function test_translatesAndShowsBothColumns() {
            const tab = chip("Translation")
            verify(tab !== null && tab.visible)
            mouseClick(tab)
            tryVerify(() => item("translationTab") !== null)
            compare(item("readingBody").visible, false)
            const vm = ScreenFixture.viewModel.translation
            verify(vm.hasProvider)
            verify(vm.targets.count > 0)
            const source = item("sourceColumn")
            verify(findChild(source, "columnText").text.length > 0)
            tryCompare(vm, "isTranslating", false, 10000)
            tryCompare(vm, "hasTranslation", true, 10000)
            const target = item("targetColumn")
            compare(findChild(target, "columnText").text, vm.translatedText)
            verify(findChild(target, "characterCount").text !== "0")
            verify(findChild(target, "copyButton").enabled)

            const next = vm.targetLanguage === "fr" ? "it" : "fr"
            vm.targetLanguage = next
            compare(vm.targetLanguage, next)
            vm.refresh()
            tryCompare(vm, "isTranslating", false, 10000)
            tryCompare(vm, "hasTranslation", true, 10000)
            compare(findChild(target, "columnText").text, vm.translatedText)
        }
    }
}
