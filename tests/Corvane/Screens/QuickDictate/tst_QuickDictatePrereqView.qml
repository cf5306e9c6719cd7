import QtQuick
import QtTest
import Corvane.Testing

// The quick-dictate prerequisite window over the demo, one pane per reason
// the launcher leaves pending: its texts and only its own actions; the
// missing model's Download waits for the catalog's entry.
Item {
    id: root
    width: 480
    height: 360

    TestCase {
        name: "QuickDictatePrereqView"
        when: windowShown

        property Item view: null

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function open(reason, id) {
            view = ScreenFixture.openQuickDictatePrereq(reason, id, root)
            verify(view !== null)
        }

        function visibleChild(name) {
            const item = findChild(view, name)
            verify(item !== null, name)
            // Visible on screen: the item and every parent up to the view.
            for (let it = item; it !== null && it !== view; it = it.parent) {
                if (!it.visible)
                    return false
            }
            return true
        }

        function test_eachPaneOffersOnlyItsOwnActions_data() {
            return [
                { tag: "missing model", reason: "missingModel", id: "openai_whisper-small.en",
                  shown: ["installButton"], hidden: ["continueButton", "openSettingsButton", "unsupportedCloseButton"] },
                { tag: "cloud engine", reason: "cloudPreviewUnavailable", id: "cloud-deepgramNova",
                  shown: ["continueButton"], hidden: ["installButton", "openSettingsButton", "unsupportedCloseButton"] },
                { tag: "microphone", reason: "micPermissionRequired", id: "",
                  shown: ["openSettingsButton"], hidden: ["installButton", "continueButton", "unsupportedCloseButton"] },
                { tag: "unsupported host", reason: "unsupportedHost", id: "",
                  shown: ["unsupportedCloseButton"], hidden: ["installButton", "continueButton", "openSettingsButton"] },
            ]
        }

        function test_eachPaneOffersOnlyItsOwnActions(data) {
            open(data.reason, data.id)
            verify(findChild(view, "prereqTitle").text.length > 0)
            verify(findChild(view, "prereqBody").text.length > 0)
            for (const name of data.shown)
                verify(visibleChild(name), name + " is shown")
            for (const name of data.hidden)
                verify(!visibleChild(name), name + " is hidden")
            compare(visibleChild("retryButton"), false)
            compare(visibleChild("startButton"), false)
        }

        function test_theCloudBodyNamesTheProvider() {
            open("cloudPreviewUnavailable", "cloud-deepgramNova")
            verify(findChild(view, "prereqBody").text.indexOf("Deepgram Nova") >= 0,
                   findChild(view, "prereqBody").text)
        }

        function test_downloadWaitsForTheCatalogEntry() {
            open("missingModel", "openai_whisper-small.en")
            const install = findChild(view, "installButton")
            // The demo's catalog lists the model: the button comes alive and
            // the body gains the model's size.
            tryCompare(install, "enabled", true)
            verify(findChild(view, "prereqBody").text.indexOf("MB") >= 0, findChild(view, "prereqBody").text)
        }

        function test_aModelTheCatalogDoesNotKnowCannotBeDownloaded() {
            open("missingModel", "openai_whisper-nonexistent")
            const vm = ScreenFixture.viewModel
            tryCompare(vm, "busy", false)
            compare(findChild(view, "installButton").enabled, false)
            verify(findChild(view, "prereqBody").text.indexOf("nonexistent") >= 0, findChild(view, "prereqBody").text)
        }
    }
}
