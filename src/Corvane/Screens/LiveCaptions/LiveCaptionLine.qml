import QtQuick
import Corvane.DesignSystem

// One caption of the default panel: the speaker's name (when names are
// shown) beside the text, fading with age: the oldest lines at 0.45, the
// next at 0.7, the live line dimmed.
Row {
    id: line

    required property string text
    required property string speakerName
    required property string speakerColor
    required property int recency
    property bool showSpeakerName: true
    property int pointSize: 22

    spacing: 12
    opacity: line.recency === 0 ? 0.45 : line.recency === 1 ? 0.7 : 1

    StudioText {
        visible: line.showSpeakerName
        width: 56
        topPadding: 8
        font: StudioFont.mono(10, Font.DemiBold)
        tracking: 0.6
        color: StudioPalette.readable(line.speakerColor)
        elide: Text.ElideRight
        text: line.speakerName.toUpperCase()
    }
    StudioText {
        width: line.showSpeakerName ? line.width - 68 : line.width
        wrapMode: Text.WordWrap
        font: StudioFont.sans(line.pointSize)
        color: line.recency === 3 ? StudioPalette.textDim : StudioPalette.text
        text: line.text
    }
}
