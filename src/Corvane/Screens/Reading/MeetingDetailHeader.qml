pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The strip at the top of a meeting's transcript: the meeting badge, the
// platform and the favourite star; the meeting's times and length; the
// people heard (six avatars, then "+N"); and its live summary and notes,
// each behind a disclosure collapsed at first. Only the star edits; "Open
// Meeting" shows the meeting's own page.
Rectangle {
    id: header

    required property TranscriptMeetingHeader model

    objectName: "meetingDetailHeader"
    // A thin tint over the page, as the palette layers its surfaces.
    color: StudioPalette.surface
    implicitHeight: column.implicitHeight + 16

    component Caption: StudioText {
        font: StudioFont.sans(11)
        color: StudioPalette.textDim
    }
    component Disclosure: ColumnLayout {
        id: disclosure
        required property string label
        required property string body
        property bool expanded: false
        Layout.fillWidth: true
        spacing: 4
        AbstractButton {
            id: toggle
            objectName: "disclosureToggle"
            Layout.fillWidth: true
            implicitHeight: toggle.implicitContentHeight + 4
            Accessible.name: disclosure.label
            onClicked: disclosure.expanded = !disclosure.expanded
            contentItem: RowLayout {
                spacing: 6
                StudioSymbol {
                    name: disclosure.expanded ? "chevron.down" : "chevron.right"
                    size: 10
                    color: StudioPalette.textDim
                }
                Caption {
                    Layout.fillWidth: true
                    text: disclosure.label
                }
            }
        }
        TextEdit {
            objectName: "disclosureBody"
            Layout.fillWidth: true
            visible: disclosure.expanded
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            font: StudioFont.sans(13)
            color: StudioPalette.text
            selectionColor: StudioPalette.accentDim
            text: disclosure.body
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: StudioMetrics.borderWidth
        color: StudioPalette.border
    }

    ColumnLayout {
        id: column
        x: 20
        y: 8
        width: header.width - 40
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            StudioSymbol {
                name: "person.2.wave.2"
                size: 13
                color: StudioPalette.accent
            }
            Caption {
                //% "Meeting"
                text: qsTrId("transcript.meeting.badge").toUpperCase()
                tracking: 0.4
            }
            StudioText {
                objectName: "meetingHeadline"
                Layout.fillWidth: true
                elide: Text.ElideRight
                maximumLineCount: 1
                font: StudioFont.sans(15, Font.DemiBold)
                color: StudioPalette.text
                text: header.model.headline
            }
            // A link-like button no taller than the star beside it, so the
            // row keeps its height.
            ToolButton {
                objectName: "openMeetingButton"
                // Never hidden, only idle: the row is laid out while the
                // header is still hidden, and an item it shows later is left
                // where it was made, over the badge.
                enabled: header.model.canOpenMeeting
                opacity: enabled ? 1 : 0
                Accessible.ignored: !enabled
                flat: true
                //% "Open Meeting"
                Accessible.name: qsTrId("transcript.meeting.open")
                //% "Show the meeting's page: its recordings, segments and notes"
                ToolTip.text: qsTrId("transcript.meeting.open.help")
                ToolTip.visible: hovered
                onClicked: header.model.openMeeting()
                contentItem: StudioText {
                    font: StudioFont.sans(12, Font.Medium)
                    color: StudioPalette.accent
                    text: qsTrId("transcript.meeting.open")
                }
            }
            ToolButton {
                objectName: "meetingFavoriteButton"
                flat: true
                //% "Favourite"
                Accessible.name: qsTrId("meetings.favorite.toggle")
                ToolTip.visible: hovered
                ToolTip.text: Accessible.name
                Accessible.checked: header.model.isFavorite
                onClicked: header.model.toggleFavorite()
                contentItem: StudioSymbol {
                    objectName: "meetingFavoriteSymbol"
                    name: header.model.isFavorite ? "star.fill" : "star"
                    size: 14
                    color: header.model.isFavorite ? "#e8b93a" : StudioPalette.textDim
                }
            }
        }

        RowLayout {
            objectName: "meetingTimes"
            Layout.fillWidth: true
            spacing: 12
            Repeater {
                model: header.model.times
                delegate: RowLayout {
                    id: timeItem
                    required property var modelData
                    objectName: "meetingTime"
                    spacing: 4
                    Accessible.role: Accessible.StaticText
                    Accessible.name: timeItem.modelData.label + " " + timeItem.modelData.value
                    Caption {
                        text: timeItem.modelData.label
                    }
                    StudioText {
                        font: StudioFont.mono(11)
                        color: StudioPalette.text
                        text: timeItem.modelData.value
                    }
                }
            }
            Item {
                Layout.fillWidth: true
            }
        }

        RowLayout {
            objectName: "meetingPeople"
            Layout.fillWidth: true
            visible: header.model.people.count > 0
            spacing: 8
            Caption {
                //% "People"
                text: qsTrId("transcript.meeting.people")
            }
            Repeater {
                model: header.model.people
                delegate: SpeakerAvatarView {
                    id: avatar
                    required name
                    required property string color
                    objectName: "meetingPerson"
                    colorHex: avatar.color
                    diameter: 22
                    // Read out by name, unlike an avatar beside its name.
                    Accessible.ignored: false
                    Accessible.role: Accessible.Graphic
                    Accessible.name: avatar.name.length > 0 ? avatar.name : "—"
                }
            }
            Caption {
                objectName: "meetingMorePeople"
                visible: text.length > 0
                text: header.model.morePeopleText
            }
            Item {
                Layout.fillWidth: true
            }
        }

        Disclosure {
            objectName: "meetingLiveSummary"
            visible: header.model.liveSummary.length > 0
            //% "Live summary"
            label: qsTrId("transcript.meeting.liveSummary")
            body: header.model.liveSummary
        }
        Disclosure {
            objectName: "meetingNotes"
            visible: header.model.notes.length > 0
            //% "Notes"
            label: qsTrId("transcript.meeting.notes")
            body: header.model.notes
        }
    }
}
