pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtMultimedia
import Corvane.DesignSystem
import Corvane.Screens

// The video tab: the recording's video on black with the caption for the
// playhead over it (a click on the caption seeks to the start of the
// transcript's segment there), a transport row (play or pause, elapsed
// time, a position slider, total time) and, above, a bar for the caption
// language when there is more than one. Without a video it says so; a video
// that cannot be found or played shows why, never a loading state that does
// not end. The view model follows the player's position (ten times a second
// while it plays) and seeks it. Playback starts from the transcript's playhead and only
// when the user asks; the view is made each time the tab is shown, so
// leaving the tab stops the video.
Item {
    id: view

    required property TranscriptVideoViewModel vm
    // Where the transcript's playhead is (seconds on the recording's clock).
    property real startSeconds: 0

    readonly property bool showsPlayer: view.vm.hasVideo && view.vm.videoError === ""
    readonly property bool isPlaying: player.playbackState === MediaPlayer.PlayingState
    // The content area is black in both schemes, so its secondary texts take
    // the dark scheme's secondary colour (the light one would not show).
    readonly property color secondaryOnBlack: Qt.rgba(1, 1, 1, 0.55)

    objectName: "videoTab"

    Component.onCompleted: {
        view.vm.refreshCaptionLanguages()
        view.vm.attachPlayer(player)
    }

    function togglePlayback() {
        if (view.isPlaying)
            player.pause()
        else
            player.play()
    }

    MediaPlayer {
        id: player
        property bool startApplied: false
        source: view.showsPlayer ? view.vm.videoUrl : ""
        videoOutput: output
        audioOutput: AudioOutput {}
        onErrorOccurred: (error, errorString) => view.vm.reportPlayerError(errorString)
        onPlaybackStateChanged: view.vm.reportPlaying(player.playbackState === MediaPlayer.PlayingState)
        onMediaStatusChanged: {
            if (player.mediaStatus === MediaPlayer.InvalidMedia && player.error === MediaPlayer.NoError)
                view.vm.reportPlayerError("")
            if (player.mediaStatus === MediaPlayer.LoadedMedia && !player.startApplied) {
                player.startApplied = true
                view.vm.reportLoaded()
                if (view.startSeconds > 0)
                    view.vm.seekPlayer(view.startSeconds)
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The caption language bar; absent with fewer than two languages.
        Rectangle {
            objectName: "captionsLanguageBar"
            Layout.fillWidth: true
            Layout.preferredHeight: languageRow.implicitHeight + 8
            visible: view.vm.captionLanguages.count >= 2
            color: SystemColorToken.controlBackground

            RowLayout {
                id: languageRow
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                anchors.topMargin: 4
                anchors.bottomMargin: 4
                spacing: 8
                StudioSymbol {
                    name: "captions.bubble"
                    color: SystemColorToken.secondary
                    Accessible.ignored: true
                }
                StudioText {
                    //% "Captions"
                    text: qsTrId("transcript.video.captions.language.label")
                    font: StudioFont.sans(11)
                    color: SystemColorToken.secondary
                }
                StudioPicker {
                    objectName: "captionsLanguagePicker"
                    Layout.preferredWidth: 200
                    Accessible.name: qsTrId("transcript.video.captions.language.label")
                    model: view.vm.captionLanguages
                    textRole: "label"
                    valueRole: "code"
                    // Reads the count too, so the choice shows once the list fills.
                    currentIndex: view.vm.captionLanguages.count > 0
                                  ? view.vm.captionLanguages.indexOf(view.vm.captionsSelection) : -1
                    onActivated: view.vm.chooseCaptionsLanguage(currentValue)
                }
                Item {
                    Layout.fillWidth: true
                }
            }
        }

        // The content area: near-black under everything (a pure black is
        // what the test display reads as a window not drawn yet).
        Rectangle {
            id: content
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: "#0C0C0C"

            StudioText {
                objectName: "videoEmpty"
                anchors.centerIn: parent
                visible: !view.vm.hasVideo
                //% "This recording has no video."
                text: qsTrId("transcript.video.empty")
                font: StudioFont.sans(13)
                color: view.secondaryOnBlack
            }

            ColumnLayout {
                objectName: "videoError"
                anchors.centerIn: parent
                width: Math.min(parent.width - 40, 420)
                visible: view.vm.hasVideo && view.vm.videoError !== ""
                spacing: 8
                StudioSymbol {
                    Layout.leftMargin: Math.max(0, (parent.width - implicitWidth) / 2)
                    name: "video.slash"
                    size: 28
                    color: view.secondaryOnBlack
                    Accessible.ignored: true
                }
                StudioText {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    //% "The video cannot be shown"
                    text: qsTrId("transcript.video.error.title")
                    font: StudioFont.sans(13, Font.DemiBold)
                    color: "white"
                }
                StudioText {
                    objectName: "videoErrorReason"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: view.vm.videoError
                    font: StudioFont.sans(12)
                    color: view.secondaryOnBlack
                }
            }

            VideoOutput {
                id: output
                objectName: "videoOutput"
                anchors.fill: parent
                visible: view.showsPlayer
                //% "Video player"
                Accessible.name: qsTrId("transcript.video.player.accessibility")
            }

            BusyIndicator {
                objectName: "videoLoading"
                anchors.centerIn: parent
                running: visible
                visible: view.showsPlayer && (player.mediaStatus === MediaPlayer.LoadingMedia
                                              || player.mediaStatus === MediaPlayer.NoMedia)
                //% "Loading video"
                Accessible.name: qsTrId("transcript.video.loading")
            }

            // The caption, 20 points above the bottom of the video.
            Rectangle {
                id: captionBubble
                objectName: "captionBubble"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 20
                width: Math.min(captionText.implicitWidth, content.width - 40) + 24
                height: captionText.implicitHeight + 8
                visible: view.showsPlayer && captionText.text !== ""
                radius: 8
                color: Qt.rgba(0, 0, 0, 0.65)
                //% "Caption"
                Accessible.name: qsTrId("transcript.video.captions.accessibility")
                Accessible.role: Accessible.Button

                StudioText {
                    id: captionText
                    objectName: "captionText"
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, content.width - 40)
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font: StudioFont.sans(15)
                    color: "white"
                    text: view.vm.currentCaptionText
                }
                HoverHandler {
                    id: captionHover
                }
                ToolTip.visible: captionHover.hovered
                //% "Click to go to the start of this line"
                ToolTip.text: qsTrId("transcript.video.captions.tapToSeek")
                TapHandler {
                    onTapped: view.vm.seekToCurrentCaption()
                }
            }
        }

        // The transport: play or pause, elapsed time, position, total time.
        RowLayout {
            objectName: "videoTransport"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            visible: view.showsPlayer
            spacing: 12

            ToolButton {
                objectName: "videoPlayPause"
                enabled: player.mediaStatus !== MediaPlayer.NoMedia && player.mediaStatus !== MediaPlayer.LoadingMedia
                //% "Pause"
                Accessible.name: view.isPlaying ? qsTrId("transcript.video.pause")
                                                //% "Play"
                                                : qsTrId("transcript.video.play")
                onClicked: view.togglePlayback()
                contentItem: StudioSymbol {
                    name: view.isPlaying ? "pause.fill" : "play.fill"
                    size: 17
                    color: parent.enabled ? StudioPalette.text : StudioPalette.textGhost
                }
            }
            StudioText {
                objectName: "videoElapsed"
                Layout.minimumWidth: 56
                font.family: StudioFont.mono(12).family
                font.pixelSize: 12
                color: SystemColorToken.secondary
                text: ReadingFormat.time(Math.max(view.vm.currentVideoTime, 0))
            }
            Slider {
                objectName: "videoPosition"
                Layout.fillWidth: true
                from: 0
                to: Math.max(view.vm.videoDuration, 1)
                value: view.vm.currentVideoTime
                enabled: player.seekable
                //% "Video position"
                Accessible.name: qsTrId("transcript.video.position")
                onMoved: view.vm.seekPlayer(value)
            }
            StudioText {
                objectName: "videoTotal"
                Layout.minimumWidth: 56
                horizontalAlignment: Text.AlignRight
                font.family: StudioFont.mono(12).family
                font.pixelSize: 12
                color: SystemColorToken.secondary
                text: ReadingFormat.time(view.vm.videoDuration)
            }
        }
    }
}
