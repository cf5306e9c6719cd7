pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The speakers pane: the switch that lets new recordings find the user's own
// voice, then every stored speaker by name (or the empty state); a row opens
// the speaker edit sheet.
StudioSettingsPane {
    id: pane
    //% "Speakers"
    title: qsTrId("settings.speakers.title")

    required property SpeakersSettingsViewModel viewModel

    StudioSettingsSection {
        StudioSwitch {
            objectName: "speakersAutoDetectYou"
            Layout.fillWidth: true
            //% "Detect my voice in new recordings"
            text: qsTrId("settings.speakers.autoDetectYou.title")
            checked: pane.viewModel.autoDetectYou
            onToggled: pane.viewModel.autoDetectYou = checked
        }
        StudioText {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            font: StudioFont.sans(11)
            color: SystemColorToken.secondary
            //% "After a recording's speakers are told apart, one of them is named “You” unless someone already is."
            text: qsTrId("settings.speakers.autoDetectYou.help")
        }
    }

    StudioSettingsSection {
        //% "Speakers"
        title: qsTrId("settings.speakers.section.list")

        EmptyState {
            objectName: "speakersEmpty"
            Layout.fillWidth: true
            visible: pane.viewModel.speakers.count === 0
            systemImage: "person.3"
            //% "No speakers yet"
            title: qsTrId("settings.speakers.empty.title")
            //% "People appear here once a recording's speakers are told apart."
            subtitle: qsTrId("settings.speakers.empty.subtitle")
        }
        Repeater {
            model: pane.viewModel.speakers
            delegate: AbstractButton {
                id: row
                required property string speakerId
                required property string name
                required property string colorHex
                required property string avatarSymbol
                required property string countText
                objectName: "speakerRow"
                Layout.fillWidth: true
                topPadding: 4
                bottomPadding: 4
                hoverEnabled: true
                Accessible.name: row.name + ", " + row.countText
                onClicked: editSheet.openFor(pane.viewModel.editor(row.speakerId))
                background: Rectangle {
                    radius: 6
                    color: row.hovered ? SystemColorToken.controlBackground : "transparent"
                }
                contentItem: RowLayout {
                    spacing: 12
                    Rectangle {
                        objectName: "speakerRowAvatar"
                        Layout.preferredWidth: 36
                        Layout.preferredHeight: 36
                        radius: 18
                        color: StudioFormat.hexColor(row.colorHex, SystemColorToken.secondary)
                        StudioSymbol {
                            anchors.centerIn: parent
                            name: row.avatarSymbol.length > 0 ? row.avatarSymbol : "person.fill"
                            size: 16
                            color: SystemColorToken.white
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        StudioText {
                            objectName: "speakerRowName"
                            Layout.fillWidth: true
                            font: StudioFont.sans(13)
                            color: SystemColorToken.primary
                            elide: Text.ElideRight
                            text: row.name
                        }
                        StudioText {
                            objectName: "speakerRowCount"
                            font: StudioFont.sans(11)
                            color: SystemColorToken.secondary
                            text: row.countText
                        }
                    }
                    StudioSymbol {
                        name: "chevron.right"
                        size: 11
                        color: SystemColorToken.secondary
                    }
                }
            }
        }
    }

    SpeakerEditSheet {
        id: editSheet
    }
}
