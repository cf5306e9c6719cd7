pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// One transcript of the library in its row layout: star, source badge,
// title (+ #tag) over its status, date, mini waveform with the duration,
// speakers, file size, ellipsis. Pure display of ready-made texts; the
// surface colour while hovered. The three signals are the caller's; a row
// whose caller listens to none still shows its controls.
Item {
    id: row

    required property string title
    required property string status
    property string tag: ""
    property bool hasTag: false
    required property string when
    required property string duration
    // [{ name, colorHex }] in display order.
    property var speakers: []
    required property string fileSize
    property bool isFavorited: false
    property bool isTranscribed: true
    // One letter per source: M Z V T P F D C; tinted with `sourceColor`.
    property string sourceLetter: "M"
    property color sourceColor: StudioPalette.accent
    property int seed: 1
    // False for a list whose owner handles neither favourites nor the more
    // menu: the star and the ellipsis are left out (their columns stay).
    property bool showsActions: true

    signal tapped
    signal favoriteToggled
    signal moreRequested

    implicitHeight: cells.implicitHeight + 20
    Accessible.role: Accessible.Button
    Accessible.name: row.title
    Accessible.description: row.status + " · " + row.when + " · " + row.duration

    HoverHandler {
        id: hover
    }
    TapHandler {
        onTapped: row.tapped()
    }
    Rectangle {
        objectName: "listRowBackground"
        anchors.fill: parent
        color: hover.hovered ? StudioPalette.surface : "transparent"
    }

    RowLayout {
        id: cells
        x: 14
        y: 10
        width: row.width - 28
        spacing: 10

        Item {
            Layout.preferredWidth: 20
            Layout.minimumWidth: 20
            Layout.preferredHeight: 20
            StudioSymbol {
                objectName: "listRowStar"
                visible: row.showsActions
                anchors.centerIn: parent
                name: row.isFavorited ? "star.fill" : "star"
                size: 12
                color: row.isFavorited ? StudioPalette.accent : Qt.rgba(StudioPalette.textFaint.r, StudioPalette.textFaint.g, StudioPalette.textFaint.b, StudioPalette.textFaint.a * 0.3)
                //% "Favourite"
                Accessible.name: row.isFavorited ? qsTrId("studio.transcriptListRow.a11y.favoriteOn")
                                                 //% "Not a favourite"
                                                 : qsTrId("studio.transcriptListRow.a11y.favoriteOff")
            }
            TapHandler {
                enabled: row.showsActions
                onTapped: row.favoriteToggled()
            }
        }
        Rectangle {
            Layout.preferredWidth: 24
            Layout.minimumWidth: 24
            Layout.preferredHeight: 24
            radius: 6
            color: Qt.rgba(row.sourceColor.r, row.sourceColor.g, row.sourceColor.b, 0.22)
            Accessible.ignored: true
            StudioText {
                objectName: "listRowBadge"
                anchors.centerIn: parent
                font: StudioFont.sans(11, Font.Bold)
                color: row.sourceColor
                text: row.sourceLetter
            }
        }
        // The columns' widths never depend on a row's texts, so they line up
        // under LibraryColumnHeader: the title takes what the fixed columns
        // leave (at least 160), and only the speakers give way when narrow.
        ColumnLayout {
            objectName: "listRowTitleColumn"
            Layout.fillWidth: true
            Layout.preferredWidth: 160
            Layout.minimumWidth: 160
            Layout.maximumWidth: 100000
            spacing: 2
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                StudioText {
                    objectName: "listRowTitle"
                    Layout.fillWidth: true
                    Layout.maximumWidth: implicitWidth
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: StudioFont.sans(13, Font.Medium)
                    color: StudioPalette.text
                    text: row.title
                }
                Rectangle {
                    visible: row.hasTag
                    Layout.preferredWidth: tagText.implicitWidth + 10
                    Layout.preferredHeight: tagText.implicitHeight + 2
                    radius: 3
                    color: StudioPalette.surfaceHi
                    StudioText {
                        id: tagText
                        objectName: "listRowTag"
                        anchors.centerIn: parent
                        font: StudioFont.mono(9.5)
                        color: StudioPalette.textDim
                        text: ReadingFormat.tagText(row.tag)
                    }
                }
                Item {
                    Layout.fillWidth: true
                }
            }
            RowLayout {
                spacing: 4
                StudioSymbol {
                    name: row.isTranscribed ? "checkmark" : "circle.lefthalf.filled"
                    size: 9
                    color: row.isTranscribed ? StudioPalette.green : StudioPalette.accent
                }
                StudioText {
                    objectName: "listRowStatus"
                    elide: Text.ElideRight
                    font: StudioFont.sans(11)
                    color: StudioPalette.textDim
                    text: row.status
                }
            }
        }
        StudioText {
            objectName: "listRowWhen"
            Layout.preferredWidth: 100
            Layout.minimumWidth: 100
            font: StudioFont.mono(11.5)
            color: StudioPalette.textFaint
            text: row.when
        }
        // A nested layout fills by default; these two must not, or they
        // share the spare width differently from the column titles' cells.
        RowLayout {
            Layout.fillWidth: false
            Layout.preferredWidth: 110
            Layout.minimumWidth: 110
            Layout.maximumWidth: 110
            spacing: 6
            StudioWaveform {
                Layout.preferredWidth: 64
                Layout.preferredHeight: 14
                bars: 24
                seed: row.seed
                faded: true
            }
            StudioText {
                objectName: "listRowDuration"
                font: StudioFont.mono(11)
                color: StudioPalette.textFaint
                text: row.duration
            }
        }
        RowLayout {
            Layout.fillWidth: false
            Layout.preferredWidth: 200
            Layout.minimumWidth: 60
            Layout.maximumWidth: 200
            spacing: 6
            StudioAvatarStack {
                people: row.speakers
                size: StudioPersonAvatar.SM
                maxVisible: 3
            }
            StudioText {
                objectName: "listRowSpeakers"
                Layout.fillWidth: true
                elide: Text.ElideRight
                font: StudioFont.sans(11)
                color: StudioPalette.textFaint
                text: ReadingFormat.speakerNames(row.speakers.map(person => person.name))
            }
        }
        StudioText {
            objectName: "listRowSize"
            Layout.preferredWidth: 70
            Layout.minimumWidth: 70
            horizontalAlignment: Text.AlignRight
            font: StudioFont.mono(11)
            color: StudioPalette.textFaint
            text: row.fileSize
        }
        Item {
            Layout.preferredWidth: 28
            Layout.minimumWidth: 28
            Layout.preferredHeight: 20
            StudioSymbol {
                objectName: "listRowMore"
                visible: row.showsActions
                anchors.centerIn: parent
                name: "ellipsis"
                size: 14
                color: StudioPalette.textDim
                //% "More"
                Accessible.name: qsTrId("studio.transcriptListRow.a11y.more")
            }
            TapHandler {
                enabled: row.showsActions
                onTapped: row.moreRequested()
            }
        }
    }
}
