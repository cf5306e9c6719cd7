import QtQuick
import QtTest
import Corvane.Testing

// The voice-memo page driven as a person would: a title typed, Start, a
// marker from its pill (and its undo toast), a note through Ctrl+N and
// Ctrl+Return, a second take with Ctrl+T, pause and resume, Finish, then the
// ready screen's Discard, which asks first (Escape keeps the memo) and
// starts a new memo.
Item {
    id: root
    width: 1200
    height: 760

    // Puts text on the application clipboard, as a person copying it would.
    TextInput {
        id: clipboardSource
        visible: false
    }

    TestCase {
        name: "VoiceMemoFlowView"
        when: windowShown

        property Item view: null

        function init() {
            view = ScreenFixture.open("voiceMemo", root)
            verify(view !== null)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function item(name) {
            return findChild(view, name)
        }

        function test_recordMarkNoteTakeFinishDiscard() {
            const vm = ScreenFixture.viewModel
            verify(item("voiceMemoNew").visible)
            compare(item("voiceMemoBooth").visible, false)
            const field = item("newMemoTitleField")
            field.forceActiveFocus()
            keyClick(Qt.Key_P)
            keyClick(Qt.Key_L)
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_N)
            compare(vm.recordingName, "plan")

            mouseClick(item("newMemoStart"))
            tryCompare(item("voiceMemoBooth"), "visible", true, 10000)
            compare(item("voiceMemoNew").visible, false)
            tryCompare(vm.takes, "count", 1)

            mouseClick(item("markPill_marker"))
            tryCompare(vm, "markerCount", 1)
            tryCompare(item("boothMarkerToast"), "visible", true)
            mouseClick(item("markerToastUndo"))
            tryCompare(vm, "markerCount", 0)
            tryCompare(item("boothMarkerToast"), "visible", false) // once it has faded out
            keySequence("Ctrl+M")
            tryCompare(vm, "markerCount", 1)

            keySequence("Ctrl+N")
            tryCompare(vm, "noteComposerOpen", true)
            const composer = item("boothNoteComposer")
            tryCompare(composer, "visible", true)
            const noteField = findChild(composer, "noteField")
            tryCompare(noteField, "activeFocus", true)
            keyClick(Qt.Key_H)
            keyClick(Qt.Key_I)
            compare(vm.noteBody, "hi")
            keyClick(Qt.Key_Return, Qt.ControlModifier)
            tryCompare(vm, "noteCount", 1)
            tryCompare(vm, "noteComposerOpen", false)

            keySequence("Ctrl+T")
            tryCompare(vm.takes, "count", 2)

            mouseClick(item("boothPauseResume"))
            tryCompare(vm, "isPaused", true)
            mouseClick(item("boothPauseResume"))
            tryCompare(vm, "isPaused", false)

            mouseClick(item("boothFinish"))
            tryCompare(item("voiceMemoReady"), "visible", true, 10000)
            verify(item("readyPlaybackBar").visible)
            // A take without stored peaks: the plain slider, not the waveform.
            compare(item("readyPlaybackBar").hasWaveform, false)
            verify(findChild(item("readyPlaybackBar"), "positionSlider").visible)

            // Discard asks through the shared confirmation, which names the
            // memo; Escape keeps it ready, the red action deletes it.
            const confirmation = item("readyDiscardConfirm")
            compare(confirmation.visible, false)
            mouseClick(item("readyDiscard"))
            tryCompare(confirmation, "opened", true)
            verify(confirmation.messageItem.text.indexOf("plan") >= 0, confirmation.messageItem.text)
            keyClick(Qt.Key_Escape)
            tryCompare(confirmation, "visible", false)
            compare(vm.discardConfirmationVisible, false)
            verify(item("voiceMemoReady").visible)
            mouseClick(item("readyDiscard"))
            tryCompare(confirmation, "opened", true)
            mouseClick(item("readyDiscardConfirmButton"))
            tryCompare(item("voiceMemoNew"), "visible", true)
            compare(confirmation.visible, false)
        }

        function copy(text) {
            clipboardSource.text = text
            clipboardSource.selectAll()
            clipboardSource.copy()
        }

        // The microphone picker stands in the toolbar of the new-memo screen
        // only, the system default chosen while nothing is stored.
        function test_devicePickerOnTheNewScreenOnly() {
            const picker = item("newMemoDevicePicker")
            verify(picker.visible)
            verify(picker.count >= 1)
            compare(picker.currentIndex, 0)
            compare(picker.displayText, "System default")
            mouseClick(item("newMemoStart"))
            tryCompare(item("voiceMemoBooth"), "visible", true, 10000)
            compare(picker.visible, false)
            mouseClick(item("boothFinish"))
            tryCompare(item("voiceMemoReady"), "visible", true, 10000)
        }

        // A link to a site that holds no meeting: the banner names the site
        // and goes with its dismiss button; a new tap closes it first.
        function test_pasteLinkBanner() {
            const banner = item("newMemoPasteLinkError")
            compare(banner.visible, false)
            copy("https://Example.com/standup")
            mouseClick(item("newMemoPasteLink"))
            tryCompare(banner, "opacity", 1)
            verify(findChild(banner, "bannerText").text.indexOf("example.com") >= 0,
                   findChild(banner, "bannerText").text)
            mouseClick(findChild(banner, "bannerDismiss"))
            tryCompare(banner, "visible", false)

            copy("plain words")
            mouseClick(item("newMemoPasteLink"))
            tryCompare(banner, "opacity", 1)
            compare(findChild(banner, "bannerText").text, "The clipboard does not hold a web link.")
            compare(item("voiceMemoNew").visible, true, "a paste records nothing")
        }

        // The folder action opens a chooser of audio files.
        function test_fileChooserOffersAudioFiles() {
            const chooser = item("newMemoAudioChooser")
            verify(chooser)
            verify(chooser.nameFilters.length === 1 && chooser.nameFilters[0].indexOf("*.wav") >= 0,
                   chooser.nameFilters)
            mouseClick(item("newMemoChooseFile"))
            tryCompare(chooser, "visible", true)
            chooser.reject()
            tryCompare(chooser, "visible", false)
            compare(item("voiceMemoNew").visible, true)
        }

        // The keys typed right after Ctrl+N, before the card's fade-in has
        // drawn a frame, are the note's first letters.
        function test_keysRightAfterCtrlNLandInTheNote() {
            const vm = ScreenFixture.viewModel
            mouseClick(item("newMemoStart"))
            tryCompare(item("voiceMemoBooth"), "visible", true, 10000)
            keySequence("Ctrl+N")
            keyClick(Qt.Key_B)
            keyClick(Qt.Key_E)
            compare(vm.noteBody, "be")
            keyClick(Qt.Key_Escape)
            tryCompare(vm, "noteComposerOpen", false)
            mouseClick(item("boothFinish"))
            tryCompare(item("voiceMemoReady"), "visible", true, 10000)
        }

        function test_noteComposerEscapeCancels() {
            const vm = ScreenFixture.viewModel
            mouseClick(item("newMemoStart"))
            tryCompare(item("voiceMemoBooth"), "visible", true, 10000)
            mouseClick(item("markPill_note"))
            tryCompare(vm, "noteComposerOpen", true)
            const noteField = findChild(item("boothNoteComposer"), "noteField")
            tryCompare(noteField, "activeFocus", true)
            keyClick(Qt.Key_Escape)
            tryCompare(vm, "noteComposerOpen", false)
            compare(vm.noteCount, 0)
            mouseClick(item("boothFinish"))
            tryCompare(item("voiceMemoReady"), "visible", true, 10000)
        }
    }
}
