import QtQuick
import Corvane.DesignSystem
import Corvane.Screens

// The newest transcript text as one centred serif paragraph (18, at most
// 640 wide) over the stage's backdrop: the background with a soft accent
// glow a little below the middle. Older stretches fade through the palette
// towards the background, the current one is in full text colour and is
// followed by the accent caret; the paragraph's upper part fades out
// towards the top. It sits centred above the stage's bottom 84 points.
//
// The caret fades out over 1.1 s and back, stepped on the shared tick
// (nothing draws a frame of its own for it), while the stage is on screen
// and motion is not reduced; it rests fully visible otherwise, and a change
// of the reduce-motion setting while it is shown leaves it steady until the
// stage next comes on screen. Only the caret changes as it blinks: the
// paragraph is laid out and drawn once per change of the text.
Item {
    id: stage

    // Absent stretches are undefined; an empty one still ends in a space.
    property var ghost
    property var faint
    property var dim
    property string current
    property bool isCaretBlinking: true

    // 1 while the caret shows; stepped by the blink.
    property real caretOpacity: 1
    property real blinkFrom: 0
    property bool blinking: false

    function present(stretch): bool {
        return stretch !== undefined && stretch !== null
    }
    function spoken(): string {
        let parts = []
        for (const part of [stage.ghost, stage.faint, stage.dim]) {
            if (stage.present(part))
                parts.push(part)
        }
        parts.push(stage.current)
        return parts.join(" ")
    }
    // Coming on screen decides whether the caret blinks.
    function cameOnScreen() {
        stage.caretOpacity = 1
        stage.blinkFrom = Date.now()
        stage.blinking = stage.isCaretBlinking && !StudioMotion.reduced
    }
    onVisibleChanged: {
        if (stage.visible)
            stage.cameOnScreen()
        else
            stage.caretOpacity = 1
    }
    Component.onCompleted: stage.cameOnScreen()
    // A change of the setting while shown leaves a steady caret.
    readonly property bool motionReduced: StudioMotion.reduced
    onMotionReducedChanged: {
        stage.blinking = false
        stage.caretOpacity = 1
    }

    Accessible.role: Accessible.StaticText
    Accessible.name: stage.spoken()

    StudioBackdropImage {
        objectName: "liveTranscriptBackdrop"
        anchors.fill: parent
        color: StudioPalette.background
        centreColor: Qt.rgba(StudioPalette.accent.r, StudioPalette.accent.g, StudioPalette.accent.b, 0.1)
        middleColor: Qt.rgba(StudioPalette.accent.r, StudioPalette.accent.g, StudioPalette.accent.b, 0.02)
        // Clear, in the accent's own hue (no grey on the way out).
        edgeColor: Qt.rgba(StudioPalette.accent.r, StudioPalette.accent.g, StudioPalette.accent.b, 0)
        centreX: width * 0.5
        centreY: height * 0.55
        radius: 480
    }

    // The area the row is centred in: padded 22 above, 24 at the sides and
    // 84 below.
    Item {
        id: content
        anchors.fill: parent
        anchors.topMargin: 22
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.bottomMargin: 84

        // The row of paragraph and caret, at least 84 high, the row centred in it.
        Item {
            id: row
            objectName: "liveTranscriptRow"
            anchors.centerIn: parent
            width: paragraph.width + 3 + caret.width
            height: Math.max(84, paragraph.height)

            LiveTranscriptParagraph {
                id: paragraph
                objectName: "liveTranscriptText"
                anchors.verticalCenter: parent.verticalCenter
                width: implicitWidth
                height: implicitHeight
                maximumWidth: Math.min(640, content.width) - 3 - caret.width
                ghost: stage.ghost
                faint: stage.faint
                dim: stage.dim
                current: stage.current
                colors: [StudioPalette.textGhost, StudioPalette.textFaint, StudioPalette.textDim, StudioPalette.text]
                font: StudioFont.serif(18)
                tracking: -0.15
                lineSpacing: 4.95
                fadeEnd: 0.55
            }
            // On the last line's baseline, 3 up; faded with the row.
            Rectangle {
                id: caret
                objectName: "liveTranscriptCaret"
                readonly property real foot: paragraph.y + paragraph.lastBaseline - 3
                x: paragraph.width + 3
                y: caret.foot - height
                width: 2
                height: 18
                opacity: stage.caretOpacity
                Accessible.ignored: true
                gradient: Gradient {
                    GradientStop {
                        position: 0
                        color: Qt.rgba(StudioPalette.accent.r, StudioPalette.accent.g, StudioPalette.accent.b, paragraph.fadeAt(caret.y - paragraph.y))
                    }
                    GradientStop {
                        position: 1
                        color: Qt.rgba(StudioPalette.accent.r, StudioPalette.accent.g, StudioPalette.accent.b, paragraph.fadeAt(caret.foot - paragraph.y))
                    }
                }
            }
        }
    }

    StudioFrameTick {
        objectName: "liveTranscriptCaretBlink"
        interval: StudioMotion.liveStepInterval
        running: stage.visible && stage.blinking
        onTriggered: {
            const t = (Date.now() - stage.blinkFrom) % 2200
            stage.caretOpacity = t < 1100 ? 1 - t / 1100 : (t - 1100) / 1100
        }
    }
}
