pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The People screen: every speaker of the library by name, each row with its
// avatar and how many segments it speaks, opening the person's page; the
// "No People Yet" card while there is none.
StudioScreen {
    id: screen

    required property PeopleViewModel viewModel

    screenModel: screen.viewModel
    empty: screen.viewModel.people.count === 0
    emptyState: EmptyState {
        objectName: "peopleEmpty"
        systemImage: "person.2"
        //% "No People Yet"
        title: qsTrId("people.empty.title")
        //% "Add people for speaker identification in your meeting transcripts."
        subtitle: qsTrId("people.empty.subtitle")
    }

    ListView {
        id: list
        objectName: "peopleList"
        anchors.fill: parent
        clip: true
        spacing: 4
        topMargin: 8
        bottomMargin: 12
        model: screen.viewModel.people
        ScrollBar.vertical: ScrollBar {}

        delegate: AbstractButton {
            id: row
            required property string speakerId
            required property string name
            required property string colorHex
            required property string avatarSymbol
            required property int segmentCount

            objectName: "personRow"
            x: 20
            width: list.width - 40
            padding: 10
            enabled: screen.viewModel.canOpenPeople
            hoverEnabled: true
            Accessible.role: Accessible.Button
            Accessible.name: row.name + ", " + qsTrId("personDetail.segments.count", row.segmentCount)
            onClicked: screen.viewModel.openPerson(row.speakerId)

            background: Rectangle {
                radius: 8
                color: row.hovered ? SystemColorToken.controlBackground : "transparent"
            }
            contentItem: RowLayout {
                spacing: 12
                SpeakerAvatarView {
                    name: row.name
                    colorHex: row.colorHex
                    symbolName: row.avatarSymbol
                    diameter: 28
                }
                StudioText {
                    Layout.fillWidth: true
                    font: StudioFont.sans(13, Font.DemiBold)
                    color: SystemColorToken.primary
                    elide: Text.ElideRight
                    text: row.name
                }
                StudioText {
                    font: StudioFont.sans(12)
                    color: SystemColorToken.secondary
                    //% "%n segment(s)"
                    text: qsTrId("personDetail.segments.count", row.segmentCount)
                }
            }
        }
    }
}
