import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem

// The card of one transcript for card grids: source tag, time and length;
// title (two lines at most); snippet (three lines, always reserved, so cards
// in a row align); the speakers at the bottom. Padding 14, radius 12, at
// least 162 tall. When `clickable`, hovering lays surfaceHi at 0.6 over it
// and pressing scales it to 0.985 at opacity 0.9; `clicked` is emitted.
Item {
    id: card

    property int source: StudioSourceTag.Microphone
    property string when
    property string duration
    property string title
    property string snippet
    property var speakers: []
    property bool clickable: false

    readonly property bool hovered: clickable && hover.hovered
    readonly property bool pressed: clickable && tap.pressed

    signal clicked

    implicitWidth: 280
    implicitHeight: Math.max(162, content.implicitHeight + 28)
    scale: pressed ? 0.985 : 1
    opacity: pressed ? 0.9 : 1

    //% "Opens the transcript"
    readonly property string hint: qsTrId("studio.transcriptCard.a11y.hint")

    Accessible.role: clickable ? Accessible.Button : Accessible.Grouping
    Accessible.name: clickable ? title : ""
    Accessible.description: clickable ? hint : ""
    Accessible.onPressAction: if (clickable) card.clicked()

    Behavior on scale {
        StudioSpring {}
    }
    Behavior on opacity {
        StudioSpring {}
    }

    Rectangle {
        anchors.fill: parent
        radius: StudioMetrics.radiusCard
        color: StudioPalette.surface
        border.width: 1
        border.color: StudioPalette.border
    }

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 14
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            StudioSourceTag {
                kind: card.source
            }
            StudioText {
                text: card.when
                font: StudioFont.mono(11)
                tracking: 0.4
                lineHeightMultiple: 1.4
                color: StudioPalette.textFaint
            }
            Item {
                Layout.fillWidth: true
            }
            StudioText {
                text: card.duration
                font: StudioFont.mono(11)
                tracking: 0.4
                lineHeightMultiple: 1.4
                color: StudioPalette.textFaint
            }
        }

        StudioText {
            Layout.fillWidth: true
            text: card.title
            font: StudioFont.sans(14, Font.Medium)
            tracking: -0.2
            lineHeightMultiple: 1.3
            color: StudioPalette.text
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }

        StudioText {
            id: snippetText
            Layout.fillWidth: true
            // Three lines are always reserved.
            Layout.preferredHeight: 3 * snippetMetrics.height + 2 * extraLineSpacing
            verticalAlignment: Text.AlignTop
            text: card.snippet
            font: StudioFont.sans(12)
            lineHeightMultiple: 1.5
            color: StudioPalette.textDim
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight

            FontMetrics {
                id: snippetMetrics
                font: snippetText.font
            }
        }

        Item {
            Layout.fillHeight: true
        }

        StudioAvatarStack {
            Layout.fillWidth: true
            people: card.speakers
            size: StudioPersonAvatar.MD
            maxVisible: 3
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: StudioMetrics.radiusCard
        color: StudioPalette.surfaceHi
        opacity: card.hovered ? 0.6 : 0

        Behavior on opacity {
            StudioSpring {}
        }
    }

    HoverHandler {
        id: hover
        enabled: card.clickable
    }
    TapHandler {
        id: tap
        enabled: card.clickable
        onTapped: card.clicked()
    }
}
