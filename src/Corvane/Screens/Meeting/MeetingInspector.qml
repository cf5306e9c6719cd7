pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The meeting page's side column: copy the page's text, the display mode,
// the reading options (stored settings the bodies read at once), the people
// who speak in the transcript and a field that adds a person. A small toast
// confirms a copy for 1.5 seconds from the first of a series of copies.
Rectangle {
    id: inspector

    required property MeetingDetailViewModel viewModel
    property bool didCopy: false

    objectName: "meetingInspector"
    color: StudioPalette.panel

    Rectangle {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 1
        color: StudioPalette.border
    }

    ScrollView {
        id: scroller
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: scroller.availableWidth
            spacing: 14

            Button {
                objectName: "copyButton"
                Layout.fillWidth: true
                Layout.topMargin: 16
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                //% "Copy Text"
                text: qsTrId("meeting.inspector.copy")
                Accessible.description: text
                onClicked: {
                    if (!inspector.viewModel.copyRenderedText() || inspector.didCopy)
                        return
                    inspector.didCopy = true
                    toastTimer.restart()
                }
            }

            StudioFilterChipGroup {
                objectName: "displayModePicker"
                Layout.leftMargin: 16
                //% "Display mode"
                Accessible.name: qsTrId("meeting.inspector.displayMode.title")
                options: {
                    //% "Transcript"
                    const labels = { transcript: qsTrId("meeting.inspector.displayMode.transcript"),
                                     //% "Segments"
                                     segments: qsTrId("meeting.inspector.displayMode.segments"),
                                     //% "Live"
                                     live: qsTrId("meeting.inspector.displayMode.live") }
                    return inspector.viewModel.availableModes.map(mode => ({ value: mode, label: labels[mode] }))
                }
                // The mode the body shows: a running meeting without a
                // transcript reads live whatever is stored, and a stored
                // mode the meeting cannot show reads transcript.
                selection: inspector.viewModel.effectiveDisplayMode
                onSelected: value => inspector.viewModel.displayMode = value
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                spacing: 8
                StudioSwitch {
                    objectName: "speakerGroupingSwitch"
                    Layout.fillWidth: true
                    //% "Group by speaker"
                    text: qsTrId("meeting.inspector.speakerGrouping.title")
                    checked: inspector.viewModel.speakerGrouping
                    onToggled: inspector.viewModel.speakerGrouping = checked
                }
                CorvaneBadge {
                    style: CorvaneBadge.Beta
                    Accessible.ignored: true
                }
            }

            StudioText {
                Layout.leftMargin: 16
                Layout.topMargin: 6
                font: StudioFont.sans(12, Font.DemiBold)
                color: StudioPalette.textDim
                //% "People"
                text: qsTrId("meeting.inspector.people.title")
                Accessible.role: Accessible.Heading
            }
            Repeater {
                model: inspector.viewModel.speakers
                delegate: RowLayout {
                    id: person

                    required property string speakerId
                    required property string displayName
                    required property string color
                    required property string avatarSymbol

                    objectName: "personRow"
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    spacing: 8
                    Accessible.role: Accessible.StaticText
                    Accessible.name: person.displayName

                    SpeakerAvatarView {
                        name: person.displayName
                        colorHex: person.color
                        symbolName: person.avatarSymbol
                        diameter: 28
                    }
                    StudioText {
                        Layout.fillWidth: true
                        font: StudioFont.sans(14)
                        color: StudioPalette.text
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        text: person.displayName
                    }
                }
            }
            TextField {
                objectName: "addPersonField"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                //% "Add a person"
                placeholderText: qsTrId("meeting.inspector.people.addPlaceholder")
                text: inspector.viewModel.addSpeakerDraft
                selectByMouse: true
                onTextEdited: inspector.viewModel.addSpeakerDraft = text
                onAccepted: inspector.viewModel.commitAddSpeaker()
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 6
                StudioText {
                    Layout.fillWidth: true
                    font: StudioFont.sans(14)
                    color: StudioPalette.text
                    //% "Font size"
                    text: qsTrId("meeting.inspector.fontSize.title")
                }
                SpinBox {
                    objectName: "fontSizeStepper"
                    from: 11
                    to: 30
                    stepSize: 1
                    value: inspector.viewModel.fontSize
                    Accessible.name: qsTrId("meeting.inspector.fontSize.title")
                    onValueModified: inspector.viewModel.fontSize = value
                }
            }
            StudioSwitch {
                objectName: "favoritesOnlySwitch"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                //% "Favourites only"
                text: qsTrId("meeting.inspector.favoritesOnly")
                checked: inspector.viewModel.favoritesOnly
                onToggled: inspector.viewModel.favoritesOnly = checked
            }
            StudioSwitch {
                objectName: "groupWithoutSpeakersSwitch"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.bottomMargin: 60
                //% "Show segments without a speaker"
                text: qsTrId("meeting.inspector.groupWithoutSpeakers")
                checked: inspector.viewModel.groupWithoutSpeakers
                onToggled: inspector.viewModel.groupWithoutSpeakers = checked
            }
        }
    }

    SequentialAnimation {
        id: toastTimer
        PauseAnimation {
            duration: 1500
        }
        onFinished: inspector.didCopy = false
    }

    Rectangle {
        id: toast
        objectName: "copyToast"
        anchors.horizontalCenter: parent.horizontalCenter
        y: inspector.didCopy || StudioMotion.reduced ? parent.height - height - 20 : parent.height
        width: toastText.implicitWidth + 24
        height: toastText.implicitHeight + 16
        radius: height / 2
        color: SystemColorToken.controlBackground
        border.color: SystemColorToken.separator
        border.width: 0.5
        opacity: inspector.didCopy ? 1 : 0
        visible: opacity > 0
        Accessible.role: Accessible.StaticText
        Accessible.name: toastText.text

        Behavior on y {
            NumberAnimation {
                duration: StudioMotion.reduced ? 1 : 240
            }
        }
        Behavior on opacity {
            NumberAnimation {
                duration: StudioMotion.reduced ? 1 : 240
            }
        }

        StudioText {
            id: toastText
            anchors.centerIn: parent
            font: StudioFont.sans(12)
            color: StudioPalette.text
            //% "Copied"
            text: qsTrId("meeting.body.copied.toast")
        }
    }
}
