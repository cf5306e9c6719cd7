import QtQuick
import QtTest
import Corvane.Testing

// The video tab of the stored interview: without a video the page offers
// no video tab; a video file that is gone, or one the player cannot
// decode, shows the error state with its reason and no loading indicator;
// leaving the tab removes the player, coming back makes a new one.
Item {
    id: root
    width: 1000
    height: 800

    TestCase {
        name: "VideoPlayerView"
        when: windowShown

        property Item view: null
        property string transcriptId: ""

        function init() {
            transcriptId = ScreenFixture.addReadingTranscript("Studio interview")
            verify(transcriptId.length > 0)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function open() {
            view = ScreenFixture.openTranscript("transcript", root, transcriptId)
            verify(view !== null)
            tryCompare(ScreenFixture.viewModel, "isLoaded", true)
            const tab = chip("Video")
            verify(tab !== null && tab.visible)
            mouseClick(tab)
            tryVerify(() => item("videoTab") !== null)
            compare(item("readingBody").visible, false)
            return item("videoTab")
        }

        function item(name) {
            return findChild(view, name)
        }

        function chip(label) {
            return findChild(item("tabStrip"), "tab." + label)
        }

        function test_withoutAVideoThereIsNoVideoTab() {
            view = ScreenFixture.openTranscript("transcript", root, transcriptId)
            verify(view !== null)
            tryCompare(ScreenFixture.viewModel, "isLoaded", true)
            compare(chip("Video"), null)
            verify(item("tabStrip").shownLabels.indexOf("Video") < 0)
        }

        function test_aMissingFileShowsTheErrorState() {
            const folder = ScreenFixture.makeFolder()
            verify(ScreenFixture.setRecordingVideo(transcriptId, folder + "/moved-away.mp4"))
            const tab = open()
            verify(findChild(tab, "videoError").visible)
            compare(findChild(tab, "videoErrorReason").text,
                    "The video file is missing. It may have been moved or deleted.")
            compare(findChild(tab, "videoLoading").visible, false)
            compare(findChild(tab, "videoOutput").visible, false)
            compare(findChild(tab, "videoEmpty").visible, false)
        }

        function test_aFileThatCannotBeDecodedEndsInTheErrorState() {
            // This test's own source: a file that is there but is no video.
            const notAVideo = Qt.resolvedUrl("tst_VideoPlayerView.qml").toString().replace("file://", "")
            verify(ScreenFixture.setRecordingVideo(transcriptId, notAVideo))
            const tab = open()
            const vm = ScreenFixture.viewModel.video
            compare(vm.hasVideo, true)
            tryVerify(() => vm.videoError !== "", 20000)
            verify(findChild(tab, "videoError").visible)
            compare(findChild(tab, "videoLoading").visible, false)
            compare(findChild(tab, "videoOutput").visible, false)
        }

        function test_leavingTheTabRemovesThePlayer() {
            const folder = ScreenFixture.makeFolder()
            verify(ScreenFixture.setRecordingVideo(transcriptId, folder + "/moved-away.mp4"))
            const tab = open()
            const vm = ScreenFixture.viewModel.video
            vm.currentVideoTime = 12
            mouseClick(chip("Transcript"))
            tryVerify(() => item("videoTab") === null)
            mouseClick(chip("Video"))
            tryVerify(() => item("videoTab") !== null)
            verify(item("videoTab") !== tab)
            // The view model outlives the tab, with its playhead.
            compare(ScreenFixture.viewModel.video, vm)
            compare(vm.currentVideoTime, 12)
        }
    }
}
