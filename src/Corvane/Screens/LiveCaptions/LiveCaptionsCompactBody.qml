import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The compact strip: the live dot with the session's time, the newest line
// with its speaker tag and a blinking caret (steady with reduce motion on),
// and pause or resume, expand and close. It keeps no captions of its own;
// the window passes the view model, places it (12 leading, 10 trailing) and
// does what expand and close ask.
RowLayout {
    id: strip

    required property LiveCaptionsWindowViewModel viewModel
    property real elapsedSeconds: 0

    signal expandRequested
    signal closeRequested

    spacing: 12

    // The caption's face: italic while it is the text still being heard.
    function captionFont(live: bool): font {
        const face = StudioFont.sans(17)
        face.italic = live
        return face
    }

    // The caret blinks while the strip is shown: 0.55 s out, 0.55 s back,
    // stepped on the shared tick (the window draws a frame per step, not
    // every frame the display can show).
    property real caretOpacity: 1
    StudioFrameTick {
        objectName: "caretBlink"
        interval: StudioMotion.liveStepInterval
        running: strip.visible && !StudioMotion.reduced
        onRunningChanged: {
            if (!running)
                strip.caretOpacity = 1
        }
        onTriggered: {
            const t = Date.now() % 1100
            strip.caretOpacity = t < 550 ? 1 - t / 550 : (t - 550) / 550
        }
    }

    RowLayout {
        objectName: "compactLive"
        spacing: 7
        opacity: strip.viewModel.isStreaming ? 1 : 0.5

        Item {
            implicitWidth: 12
            implicitHeight: 12
            Accessible.ignored: true
            Rectangle {
                anchors.fill: parent
                radius: 6
                color: StudioPalette.red
                opacity: 0.22
            }
            Rectangle {
                anchors.centerIn: parent
                width: 6
                height: 6
                radius: 3
                color: StudioPalette.red
            }
        }
        StudioText {
            objectName: "compactElapsed"
            font: StudioFont.mono(10.5)
            tracking: 0.5
            color: StudioPalette.red
            text: StudioFormat.elapsed(strip.elapsedSeconds)
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 12

        RowLayout {
            objectName: "compactSpeaker"
            visible: strip.viewModel.hasLatestLine && strip.viewModel.latestSpeakerName.length > 0
            spacing: 6
            StudioText {
                font: StudioFont.mono(11)
                tracking: 0.4
                color: StudioPalette.readable(strip.viewModel.latestSpeakerColor)
                text: strip.viewModel.latestSpeakerName
            }
            Rectangle {
                implicitWidth: 5
                implicitHeight: 5
                radius: 2.5
                color: strip.viewModel.latestSpeakerColor
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 4
            StudioText {
                objectName: "compactLine"
                Layout.fillWidth: true
                font: strip.captionFont(strip.viewModel.latestLineIsLive)
                tracking: -0.2
                color: strip.viewModel.latestLineIsLive ? StudioPalette.textDim : StudioPalette.text
                elide: Text.ElideRight
                maximumLineCount: 1
                text: strip.viewModel.latestLine
            }
            Rectangle {
                objectName: "compactCaret"
                visible: strip.viewModel.hasLatestLine
                implicitWidth: 2
                implicitHeight: 16
                color: StudioPalette.accent
                opacity: strip.caretOpacity
                Accessible.ignored: true
            }
        }
    }
    RowLayout {
        spacing: 4
        LiveCaptionsIconButton {
            objectName: "compactPauseButton"
            size: 24
            symbol: strip.viewModel.isPaused ? "play.fill" : "pause.fill"
            label: strip.viewModel.isPaused ? qsTrId("liveCaptions.chrome.resume") : qsTrId("liveCaptions.chrome.pause")
            hasAction: strip.viewModel.isStreaming || strip.viewModel.isPaused
            onClicked: strip.viewModel.togglePause()
        }
        LiveCaptionsIconButton {
            objectName: "expandButton"
            size: 24
            symbol: "arrow.up.left.and.arrow.down.right"
            //% "Expand"
            label: qsTrId("liveCaptions.compact.expand")
            onClicked: strip.expandRequested()
        }
        LiveCaptionsIconButton {
            objectName: "compactCloseButton"
            size: 24
            symbol: "xmark"
            //% "Close"
            label: qsTrId("liveCaptions.compact.close")
            onClicked: strip.closeRequested()
        }
    }
}
