pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The one-line transport shown with a transcript: play or pause, elapsed
// time, the waveform scrubber (a plain slider without stored peaks), total
// time, the speed pill and, without playable audio, the unavailable icon.
// It reads and drives a playback owner (`player`: isPlaying,
// playbackPosition, totalDuration, hasPlayableAudio, waveformPeaks,
// playbackSpeed, togglePlayback() when it can play, seek()); it owns no
// playback of its own. A waveform drag moves the position while it runs and
// seeks once, at its end; every slider change seeks.
RowLayout {
    id: bar

    required property var player

    // The length shown; a page that keeps the bar while it is hidden can hold
    // it still there (a hidden text that changes still has the window drawn).
    property real duration: bar.player.totalDuration
    readonly property real clampedPosition: Math.min(Math.max(bar.player.playbackPosition, 0), 1)
    readonly property string elapsedText: ReadingFormat.time(bar.clampedPosition * bar.duration)
    readonly property string totalText: ReadingFormat.time(bar.duration)
    readonly property bool hasWaveform: bar.peakCount(bar.player.waveformPeaks) > 0

    spacing: 12

    // The number of stored peaks. A player without peaks hands over an empty
    // byte array, which reaches QML as an ArrayBuffer without storage whose
    // byteLength throws a TypeError instead of reading 0.
    function peakCount(peaks: var): int {
        try {
            return peaks ? peaks.byteLength : 0
        } catch (error) {
            return 0
        }
    }

    ToolButton {
        objectName: "playPauseButton"
        enabled: bar.player.hasPlayableAudio
        //% "Pause"
        Accessible.name: bar.player.isPlaying ? qsTrId("transcript.playback.pause")
                                              //% "Play"
                                              : qsTrId("transcript.playback.play")
        onClicked: bar.player.togglePlayback()
        contentItem: StudioSymbol {
            name: bar.player.isPlaying ? "pause.fill" : "play.fill"
            size: 17
            color: parent.enabled ? StudioPalette.text : StudioPalette.textGhost
        }
    }
    StudioText {
        objectName: "elapsedTime"
        Layout.minimumWidth: 56
        horizontalAlignment: Text.AlignLeft
        font.family: StudioFont.mono(12).family
        font.pixelSize: 12
        color: SystemColorToken.secondary
        text: bar.elapsedText
    }
    Item {
        Layout.fillWidth: true
        Layout.preferredHeight: 28
        enabled: bar.player.hasPlayableAudio || bar.hasWaveform
        //% "Playback position"
        Accessible.name: qsTrId("transcript.playback.scrubber")
        Accessible.description: bar.elapsedText + " of " + bar.totalText

        WaveformScrubber {
            id: scrubber
            objectName: "waveformScrubber"
            anchors.fill: parent
            visible: bar.hasWaveform
            peaks: bar.player.waveformPeaks
            position: bar.player.playbackPosition
            gap: 1
            playedColor: StudioPalette.accent
            restColor: Qt.rgba(SystemColorToken.secondary.r, SystemColorToken.secondary.g,
                               SystemColorToken.secondary.b, 0.4)
            //% "Waveform"
            Accessible.name: qsTrId("playbackBar.waveform.accessibility")
            onMoved: fraction => bar.player.playbackPosition = fraction
            onCommitted: fraction => bar.player.seek(fraction)
        }
        Slider {
            objectName: "positionSlider"
            anchors.fill: parent
            visible: !bar.hasWaveform
            from: 0
            to: 1
            value: bar.player.playbackPosition
            onMoved: bar.player.seek(value)
        }
    }
    StudioText {
        objectName: "totalTime"
        Layout.minimumWidth: 56
        horizontalAlignment: Text.AlignRight
        font.family: StudioFont.mono(12).family
        font.pixelSize: 12
        color: SystemColorToken.secondary
        text: bar.totalText
    }
    SpeedPill {
        speed: bar.player.playbackSpeed
        onSpeedChosen: speed => bar.player.playbackSpeed = speed
    }
    StudioSymbol {
        objectName: "audioUnavailable"
        visible: !bar.player.hasPlayableAudio
        name: "speaker.slash"
        color: SystemColorToken.secondary
        //% "The audio of this transcript cannot be played here."
        Accessible.name: qsTrId("transcript.playback.unavailable.hint")
        HoverHandler {
            id: unavailableHover
        }
        ToolTip.visible: unavailableHover.hovered
        ToolTip.text: Accessible.name
    }
}
