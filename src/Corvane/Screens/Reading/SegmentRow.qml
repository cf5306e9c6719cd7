pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// One segment of a segment list: the start (plus the transcript's offset,
// never below 0:00) in a 64-pt column unless compact, the speaker chip, the
// selectable text (struck through at half opacity when ignored) and a star
// for a favourite. Its context menu reassigns the speaker (a check on the
// current one), unassigns, asks for a new speaker, toggles the favourite and,
// when the owner handles it, the ignored flag. It changes nothing itself:
// every entry is a signal its owner saves.
Item {
    id: row

    required property string segmentId
    required property real startSeconds
    required property string text
    required property bool isIgnored
    required property bool isFavorite
    required property bool isCurrent
    required property string speakerId
    required property string speakerName
    required property string speakerColor
    property bool showsTimestamp: true
    property bool showsSpeaker: true
    property real fontSize: 14
    property real startTimestampOffset: 0
    // The speakers offered in the menu (roles speakerId, name), in order.
    property var speakers: null
    property bool canToggleIgnored: true
    // The owner can prompt for a new speaker; without it the entry is hidden.
    property bool canRequestNewSpeaker: false
    property bool isCompact: false
    // The page's search: its matches in the text are highlighted.
    property string searchText: ""

    signal reassign(string segmentId, string speakerId)
    signal requestNewSpeaker(string segmentId)
    signal toggleFavorite(string segmentId)
    signal toggleIgnored(string segmentId)

    readonly property real verticalPadding: row.isCompact ? 4 : 8
    readonly property real horizontalPadding: row.isCurrent ? 8 : 0
    readonly property string timestampText: ReadingFormat.time(row.startSeconds + row.startTimestampOffset)
    readonly property real timestampSize: Math.max(row.fontSize - 2, 11)
    readonly property color chipColor: row.speakerColor.length > 0 ? row.speakerColor : StudioPalette.accent

    implicitHeight: content.implicitHeight + 2 * row.verticalPadding

    function openMenu() {
        menu.popup()
    }

    Rectangle {
        anchors.fill: parent
        radius: 4
        visible: row.isCurrent
        color: Qt.rgba(StudioPalette.accent.r, StudioPalette.accent.g, StudioPalette.accent.b, 0.18)
    }

    RowLayout {
        id: content
        x: row.horizontalPadding
        y: row.verticalPadding
        width: row.width - 2 * row.horizontalPadding
        spacing: 12

        StudioText {
            objectName: "segmentTimestamp"
            Layout.preferredWidth: 64
            visible: row.showsTimestamp && !row.isCompact
            horizontalAlignment: Text.AlignRight
            font.family: StudioFont.mono(row.timestampSize).family
            font.pixelSize: row.timestampSize
            color: SystemColorToken.secondary
            text: row.timestampText
            //% "Start time"
            Accessible.name: qsTrId("transcript.segment.timestamp")
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4

            Row {
                objectName: "speakerChip"
                visible: row.showsSpeaker && row.speakerName.length > 0
                spacing: 4
                Accessible.name: row.speakerName
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 8
                    height: 8
                    radius: 4
                    color: row.chipColor
                }
                StudioText {
                    objectName: "speakerChipName"
                    font: StudioFont.sans(11, Font.Medium)
                    color: row.chipColor
                    text: row.speakerName
                }
            }
            TextEdit {
                objectName: "segmentText"
                Layout.fillWidth: true
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                // With a search, its matches marked as the reading body marks them.
                textFormat: row.searchText.length > 0 ? TextEdit.RichText : TextEdit.PlainText
                font.pixelSize: row.fontSize
                font.strikeout: row.isIgnored
                color: StudioPalette.text
                opacity: row.isIgnored ? 0.5 : 1
                text: row.searchText.length > 0 ? ReadingFormat.highlightedBody(row.text, row.searchText) : row.text
            }
        }
        StudioSymbol {
            objectName: "segmentStar"
            visible: row.isFavorite
            name: "star.fill"
            color: "#FFCC00"
            //% "Favourite"
            Accessible.name: qsTrId("transcript.segment.favorited")
        }
    }

    // A right click opens the menu. (Set once made: the lint of Qt 6.4 does
    // not know the type of the buttons flag; 2 is Qt.RightButton.)
    MouseArea {
        id: rightClick
        anchors.fill: parent
        onClicked: menu.popup()
        Component.onCompleted: rightClick.acceptedButtons = 2
    }

    Menu {
        id: menu
        objectName: "segmentMenu"

        Menu {
            id: speakerMenu
            objectName: "reassignMenu"
            //% "Reassign Speaker"
            title: qsTrId("transcript.contextMenu.reassignSpeaker")

            // The speakers come first, before the unassign and new entries.
            Repeater {
                model: row.speakers
                onItemAdded: (index, item) => speakerMenu.insertItem(index, item)
                delegate: MenuItem {
                    required property string speakerId
                    required property string name
                    objectName: "reassignTo"
                    text: name
                    checkable: true
                    checked: speakerId === row.speakerId
                    onTriggered: row.reassign(row.segmentId, speakerId)
                }
            }
            MenuSeparator {
                visible: row.speakerId.length > 0
                height: visible ? implicitHeight : 0
            }
            MenuItem {
                objectName: "unassignSpeaker"
                visible: row.speakerId.length > 0
                height: visible ? implicitHeight : 0
                //% "Unassign"
                text: qsTrId("transcript.contextMenu.unassign")
                onTriggered: row.reassign(row.segmentId, "")
            }
            MenuSeparator {
                visible: row.canRequestNewSpeaker
                height: visible ? implicitHeight : 0
            }
            MenuItem {
                objectName: "newSpeaker"
                visible: row.canRequestNewSpeaker
                height: visible ? implicitHeight : 0
                //% "New Speaker…"
                text: qsTrId("transcript.contextMenu.newSpeaker")
                onTriggered: row.requestNewSpeaker(row.segmentId)
            }
        }
        MenuItem {
            objectName: "toggleFavorite"
            //% "Toggle Favourite"
            text: qsTrId("transcript.contextMenu.toggleFavorite")
            onTriggered: row.toggleFavorite(row.segmentId)
        }
        MenuItem {
            objectName: "toggleIgnored"
            visible: row.canToggleIgnored
            height: visible ? implicitHeight : 0
            //% "Un-ignore"
            text: row.isIgnored ? qsTrId("transcript.contextMenu.unignore")
                                //% "Ignore"
                                : qsTrId("transcript.contextMenu.ignore")
            onTriggered: row.toggleIgnored(row.segmentId)
        }
    }
}
