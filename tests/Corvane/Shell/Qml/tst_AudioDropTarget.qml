import QtQuick
import QtTest
import Corvane.Shell
import Corvane.Tests.Shell

// The drop target with real media files and with bytes alone: what the
// pipeline is given, where copies go, and what the toast says.
Item {
    id: root
    width: 800
    height: 500

    Component {
        id: targetComponent
        AudioDropTarget {
            anchors.fill: parent
            viewModel: DropFixture.target
        }
    }
    Component {
        id: toastComponent
        DropResultToast {
            viewModel: DropFixture.toast
        }
    }

    // The drop target is done with a drop once it says so: a pipeline has
    // been given a file before its transcript is saved and its toast shown.
    SignalSpy {
        id: finished
        target: DropFixture.target
        signalName: "idle"
    }

    TestCase {
        name: "AudioDropTarget"
        when: windowShown

        function init() {
            DropFixture.reset()
            finished.clear()
        }

        function test_droppedFilesAreTranscribedInTurn() {
            const target = createTemporaryObject(targetComponent, root)
            const toast = createTemporaryObject(toastComponent, root)
            const wav = DropFixture.speak("hello from the drop test", "Standup.WAV")
            const m4a = DropFixture.speak("and a second file", "Review notes.m4a")
            verify(wav.toString().length > 0 && m4a.toString().length > 0, "espeak-ng and ffmpeg made the files")

            const notes = Qt.resolvedUrl("tst_AudioDropTarget.qml")
            verify(target.take([notes, wav, m4a], [], null, ""))
            finished.wait()
            compare(DropFixture.titles, ["Standup", "Review notes"], "one after the other, in the order of the drop")
            // Read from the library's own copy, which keeps the file's name.
            verify(DropFixture.paths[0].startsWith(DropFixture.copyFolder() + "/"), DropFixture.paths[0])
            verify(DropFixture.paths[0].endsWith("/Standup.WAV"), DropFixture.paths[0])
            // The last file's outcome: the first one's came before it.
            compare(toast.viewModel.kind, DropResultToastViewModel.Success)
            compare(toast.viewModel.filename, "Review notes.m4a")
            const title = findChild(toast, "toastTitle")
            compare(title.text, "dropTarget.toast.success.title")
            verify(toast.visible)
        }

        function test_aDropOfBytesIsCopiedIntoTheRecordingsFolder() {
            const target = createTemporaryObject(targetComponent, root)
            const wav = DropFixture.speak("bytes without a file", "speech-bytes.wav")
            const bytes = DropFixture.bytesOf(wav)
            verify(bytes.byteLength > 1000)
            verify(target.take([], ["text/plain", "audio/wav"], format => bytes, ""))
            finished.wait()
            compare(DropFixture.titles, ["Imported Recording"])
            verify(DropFixture.paths[0].startsWith(DropFixture.copyFolder() + "/"), DropFixture.paths[0])
            compare(String(new Uint8Array(DropFixture.firstBytesRun(0).slice(0, 4))),
                    String(new Uint8Array(bytes.slice(0, 4))), "the pipeline read the dropped bytes")
        }

        function test_nothingToTake() {
            const target = createTemporaryObject(targetComponent, root)
            verify(!target.take([], ["text/plain"], format => new ArrayBuffer(4), ""))
            verify(!target.viewModel.accepts([], ["text/plain"]))
            verify(target.viewModel.accepts([], ["audio/ogg"]))
        }
    }
}
