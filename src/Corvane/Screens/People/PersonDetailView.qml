pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// A person's page: the avatar (80), the name as stored and how many segments
// the speaker has, with the Edit button; then what the speaker said, one
// section per transcript (newest first), each line with its time and an
// excerpt, opening the transcript at that line when transcripts can be
// opened. A speaker that is gone shows its card instead.
StudioScreen {
    id: screen

    required property PersonDetailViewModel viewModel

    screenModel: screen.viewModel
    showsHeader: false
    empty: !screen.viewModel.hasSpeaker
    emptyState: EmptyState {
        objectName: "personUnavailable"
        systemImage: "person.crop.circle.badge.questionmark"
        //% "Person Not Found"
        title: qsTrId("personDetail.unavailable.title")
        //% "This speaker is no longer in your library."
        subtitle: qsTrId("personDetail.unavailable.subtitle")
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            objectName: "personHeader"
            Layout.fillWidth: true
            Layout.margins: 20
            spacing: 20
            Accessible.role: Accessible.Heading
            Accessible.name: screen.viewModel.name + ", " + countLabel.text

            SpeakerAvatarView {
                name: screen.viewModel.name
                colorHex: screen.viewModel.colorHex
                symbolName: screen.viewModel.avatarSymbol
                diameter: 80
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                StudioText {
                    objectName: "personName"
                    Layout.fillWidth: true
                    font: StudioFont.sans(26, Font.DemiBold)
                    color: SystemColorToken.primary
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    text: screen.viewModel.name.trim().length > 0 ? screen.viewModel.name : screen.viewModel.title
                }
                StudioText {
                    id: countLabel
                    objectName: "personCount"
                    font: StudioFont.sans(13)
                    color: SystemColorToken.secondary
                    //% "%n segment(s)"
                    text: qsTrId("personDetail.segments.count", screen.viewModel.segmentCount)
                }
            }
            CorvaneButton {
                objectName: "personEdit"
                variant: CorvaneButton.Secondary
                //% "Edit"
                text: qsTrId("personDetail.actions.edit")
                systemImage: "pencil"
                onClicked: sheet.openFor(screen.viewModel.editor())
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: SystemColorToken.separator
        }
        EmptyState {
            objectName: "personNoSegments"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: screen.viewModel.groups.count === 0
            systemImage: "text.badge.xmark"
            //% "Nothing Said Yet"
            title: qsTrId("personDetail.empty.title")
            //% "Segments attributed to this speaker show here."
            subtitle: qsTrId("personDetail.empty.subtitle")
        }
        ListView {
            id: list
            objectName: "personGroups"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: screen.viewModel.groups.count > 0
            clip: true
            spacing: 16
            topMargin: 12
            bottomMargin: 12
            model: screen.viewModel.groups
            ScrollBar.vertical: ScrollBar {}

            delegate: ColumnLayout {
                id: group
                required property string transcriptId
                required property string title
                required property var segments

                x: 20
                width: list.width - 40
                spacing: 2

                StudioText {
                    objectName: "groupTitle"
                    Layout.fillWidth: true
                    Layout.bottomMargin: 4
                    font: StudioFont.sans(13, Font.DemiBold)
                    color: SystemColorToken.primary
                    elide: Text.ElideRight
                    text: group.title
                    Accessible.role: Accessible.Heading
                }
                Repeater {
                    model: group.segments
                    delegate: AbstractButton {
                        id: line
                        required property var modelData
                        objectName: "segmentRow"
                        Layout.fillWidth: true
                        topPadding: 4
                        bottomPadding: 4
                        leftPadding: 8
                        rightPadding: 8
                        enabled: screen.viewModel.canOpenTranscripts
                        hoverEnabled: true
                        Accessible.role: Accessible.Button
                        Accessible.name: line.modelData.timestamp + ", " + line.modelData.excerpt
                        onClicked: screen.viewModel.openSegment(group.transcriptId, line.modelData.segmentId)

                        background: Rectangle {
                            radius: 6
                            color: line.hovered && line.enabled ? SystemColorToken.controlBackground : "transparent"
                        }
                        contentItem: RowLayout {
                            spacing: 12
                            StudioText {
                                Layout.preferredWidth: 56
                                horizontalAlignment: Text.AlignRight
                                font: StudioFont.mono(11)
                                color: SystemColorToken.secondary
                                text: line.modelData.timestamp
                                //% "Start time"
                                Accessible.name: qsTrId("transcript.segment.timestamp")
                            }
                            Text {
                                Layout.fillWidth: true
                                font: StudioFont.sans(13)
                                color: SystemColorToken.primary
                                wrapMode: Text.Wrap
                                maximumLineCount: 3
                                elide: Text.ElideRight
                                textFormat: Text.PlainText
                                text: line.modelData.excerpt
                            }
                            StudioSymbol {
                                visible: line.modelData.isFavorite
                                name: "star.fill"
                                size: 12
                                color: "#FFCC00"
                                //% "Favourite"
                                Accessible.name: qsTrId("transcript.segment.favorited")
                            }
                        }
                    }
                }
            }
        }
    }

    SpeakerEditSheet {
        id: sheet
    }
}
