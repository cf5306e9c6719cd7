import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem

// One caption line: the speaker column (a 90-point column, the name and its
// dot at the trailing edge; an empty column keeps every line's text in
// place) and the text, with a blinking accent caret after the current and
// the live line. The line's state sets how it reads: past lines in the
// ghost colour, recent ones dim, the current one in full text colour, the
// live one (still being heard) dim and in italics. The speaker's colour
// marks the name and the dot of the current and live lines, and only the
// dot of a recent one. The caret fades out and back in 0.55 s each way,
// stepped on the shared tick; it starts visible whenever the line comes on
// screen or changes state, and stays steady with reduce motion on.
RowLayout {
    id: line

    enum State { Past, Recent, Current, Live }

    required property string text
    // Empty: no name is shown.
    property string speakerName
    // "#rrggbb"; empty: the palette's neutral colours.
    property string speakerColor
    property int captionState: LiveCaptionLine.Current
    property bool showSpeakerName: true
    property real fontSize: 22

    readonly property bool hasCaret: line.captionState === LiveCaptionLine.Current || line.captionState === LiveCaptionLine.Live
    readonly property color textColor: line.captionState === LiveCaptionLine.Past ? StudioPalette.textGhost
                                       : line.captionState === LiveCaptionLine.Current ? StudioPalette.text
                                       : StudioPalette.textDim
    readonly property color nameColor: line.captionState === LiveCaptionLine.Past
                                       ? Qt.rgba(StudioPalette.text.r, StudioPalette.text.g, StudioPalette.text.b, 0.22)
                                       : line.captionState === LiveCaptionLine.Recent
                                         ? Qt.rgba(StudioPalette.text.r, StudioPalette.text.g, StudioPalette.text.b, 0.42)
                                         : StudioFormat.hexColor(line.speakerColor, StudioPalette.text)
    readonly property color dotColor: line.captionState === LiveCaptionLine.Past
                                      ? StudioPalette.textGhost
                                      : StudioFormat.hexColor(line.speakerColor, StudioPalette.textDim)
    property real caretOpacity: 1
    // When the blink started: the caret is fully visible then.
    property real blinkFrom: 0

    function startCaret() {
        line.caretOpacity = 1
        line.blinkFrom = Date.now()
    }
    onCaptionStateChanged: line.startCaret()
    onVisibleChanged: {
        if (line.visible)
            line.startCaret()
    }
    Component.onCompleted: line.startCaret()

    function textFont(): font {
        const face = StudioFont.sans(line.fontSize)
        face.italic = line.captionState === LiveCaptionLine.Live
        return face
    }

    spacing: 14

    StudioFrameTick {
        objectName: "captionCaretBlink"
        interval: StudioMotion.liveStepInterval
        running: line.visible && line.hasCaret && !StudioMotion.reduced
        onRunningChanged: line.startCaret()
        onTriggered: {
            const t = (Date.now() - line.blinkFrom) % 1100
            line.caretOpacity = t < 550 ? 1 - t / 550 : (t - 550) / 550
        }
    }

    // The speaker column.
    Item {
        objectName: "speakerColumn"
        visible: line.showSpeakerName
        Layout.preferredWidth: 90
        Layout.minimumWidth: 90
        Layout.maximumWidth: 90
        Layout.alignment: Qt.AlignTop // qmllint disable
        implicitHeight: line.speakerName.length > 0 ? speakerRow.implicitHeight + 6 : 1

        Row {
            id: speakerRow
            anchors.right: parent.right
            y: 6
            visible: line.speakerName.length > 0
            spacing: 6
            StudioText {
                objectName: "speakerName"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, 90 - 11)
                elide: Text.ElideRight
                font: StudioFont.mono(11, line.hasCaret ? Font.Medium : Font.Normal)
                tracking: 0.4
                color: line.nameColor
                text: line.speakerName
            }
            Rectangle {
                objectName: "speakerDot"
                anchors.verticalCenter: parent.verticalCenter
                width: 5
                height: 5
                radius: 2.5
                color: line.dotColor
            }
        }
    }

    // The text and, 4 points after it on its first baseline, the caret.
    Item {
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop // qmllint disable
        implicitHeight: captionText.implicitHeight

        StudioText {
            id: captionText
            objectName: "captionText"
            width: Math.min(implicitWidth, parent.width - (line.hasCaret ? 6 : 0))
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
            font: line.textFont()
            tracking: -0.2
            lineHeightMultiple: 1.4
            color: line.textColor
            text: line.text
        }
        Rectangle {
            objectName: "captionCaret"
            visible: line.hasCaret
            x: captionText.width + 4
            y: captionText.baselineOffset - height
            width: 2
            height: line.fontSize * 0.95
            color: StudioPalette.accent
            opacity: line.caretOpacity
            Accessible.ignored: true
        }
    }
}
