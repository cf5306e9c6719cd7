import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// A running meeting's live summary (as the meeting record holds it, shown
// verbatim), the words recognised so far while its capture runs, and the
// notes editor, saved a moment after typing stops and at
// once when the tab is left; an ended meeting shows that it has stopped.
Item {
    id: tab

    required property MeetingDetailViewModel viewModel

    objectName: "meetingLiveTab"

    // Leaving the tab saves a draft that is still waiting (a page being torn
    // down has lost its view model, which saved the draft as it went).
    onVisibleChanged: {
        if (!tab.visible && tab.viewModel)
            tab.viewModel.flushNotes()
    }

    ScrollView {
        id: scroller
        objectName: "livePanels"
        anchors.fill: parent
        visible: tab.viewModel.isLive
        contentWidth: availableWidth

        ColumnLayout {
            x: 20
            width: scroller.availableWidth - 40
            spacing: 20

            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 20
                spacing: 8

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    StudioSymbol {
                        name: "sparkles"
                        size: 15
                        color: StudioPalette.accent
                    }
                    StudioText {
                        Layout.fillWidth: true
                        font: StudioFont.sans(15, Font.DemiBold)
                        //% "Live summary"
                        text: qsTrId("meeting.liveTab.summary.heading")
                        Accessible.role: Accessible.Heading
                    }
                    Rectangle {
                        implicitWidth: cadence.implicitWidth + 16
                        implicitHeight: cadence.implicitHeight + 4
                        radius: height / 2
                        color: SystemColorToken.controlBackground
                        border.color: SystemColorToken.separator
                        border.width: 0.5
                        Accessible.role: Accessible.StaticText
                        Accessible.name: cadence.text
                        StudioText {
                            id: cadence
                            anchors.centerIn: parent
                            font: StudioFont.sans(11)
                            color: StudioPalette.textDim
                            //% "Auto"
                            text: qsTrId("meeting.liveTab.cadence.auto")
                        }
                    }
                }
                StudioText {
                    objectName: "liveSummary"
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    font: StudioFont.sans(14)
                    color: tab.viewModel.liveSummary.length > 0 ? StudioPalette.text : StudioPalette.textDim
                    text: tab.viewModel.liveSummary.length > 0 ? tab.viewModel.liveSummary
                                                               //% "The summary appears here as the meeting goes on."
                                                               : qsTrId("meeting.liveTab.summary.empty")
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: StudioPalette.border
            }

            // What is being said, while this meeting's capture runs.
            ColumnLayout {
                objectName: "liveTranscriptPanel"
                Layout.fillWidth: true
                visible: tab.viewModel.isCapturing
                spacing: 8

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    StudioSymbol {
                        name: "waveform"
                        size: 15
                        color: StudioPalette.red
                    }
                    StudioText {
                        Layout.fillWidth: true
                        font: StudioFont.sans(15, Font.DemiBold)
                        //% "Live transcript"
                        text: qsTrId("meeting.liveTab.transcript.heading")
                        Accessible.role: Accessible.Heading
                    }
                }
                StudioText {
                    objectName: "liveTranscript"
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    font: StudioFont.sans(14)
                    color: tab.viewModel.liveTranscript.length > 0 ? StudioPalette.text : StudioPalette.textDim
                    text: tab.viewModel.liveTranscript.length > 0
                          ? tab.viewModel.liveTranscript
                          : tab.viewModel.liveTranscriptUnavailable
                            //% "No streaming model is installed, so no words appear while the meeting records. The transcript is made when it ends."
                            ? qsTrId("meeting.liveTab.transcript.unavailable")
                            //% "Words appear here as they are recognised."
                            : qsTrId("meeting.liveTab.transcript.empty")
                }
                StudioText {
                    id: installLink
                    objectName: "meetingInstallStreamingLink"
                    visible: tab.viewModel.liveTranscriptUnavailable && tab.viewModel.canInstallStreamingModel
                    activeFocusOnTab: visible
                    font.family: StudioFont.sans(13).family
                    font.pixelSize: 13
                    font.underline: true
                    color: StudioPalette.accent
                    //% "Install the streaming model"
                    text: qsTrId("meeting.liveTab.transcript.install")
                    Accessible.role: Accessible.Link
                    Accessible.name: text
                    Accessible.onPressAction: tab.viewModel.installStreamingModel()
                    Keys.onSpacePressed: tab.viewModel.installStreamingModel()
                    Keys.onReturnPressed: tab.viewModel.installStreamingModel()
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor // qmllint disable
                        onClicked: tab.viewModel.installStreamingModel()
                    }
                    StudioFocusRing {
                        controlRadius: 2
                        visible: installLink.activeFocus
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                visible: tab.viewModel.isCapturing
                color: StudioPalette.border
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.bottomMargin: 20
                spacing: 8

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    StudioSymbol {
                        name: "square.and.pencil"
                        size: 15
                        color: StudioPalette.textDim
                    }
                    StudioText {
                        Layout.fillWidth: true
                        font: StudioFont.sans(15, Font.DemiBold)
                        //% "Notes"
                        text: qsTrId("meeting.liveTab.notes.heading")
                        Accessible.role: Accessible.Heading
                    }
                    StudioText {
                        objectName: "notesSaving"
                        visible: tab.viewModel.isNotesSaving
                        font: StudioFont.sans(11)
                        color: StudioPalette.textDim
                        //% "Saving…"
                        text: qsTrId("meeting.liveTab.notes.saving")
                        Accessible.ignored: true
                    }
                }
                TextArea {
                    objectName: "notesEditor"
                    Layout.fillWidth: true
                    Layout.minimumHeight: 160
                    wrapMode: TextEdit.Wrap
                    selectByMouse: true
                    font: StudioFont.sans(14)
                    color: StudioPalette.text
                    //% "Type your notes…"
                    placeholderText: qsTrId("meeting.liveTab.notes.placeholder")
                    placeholderTextColor: StudioPalette.textDim
                    text: tab.viewModel.notesDraft
                    Accessible.name: qsTrId("meeting.liveTab.notes.heading")
                    onTextChanged: {
                        if (text !== tab.viewModel.notesDraft)
                            tab.viewModel.notesDraft = text
                    }
                    background: Rectangle {
                        radius: 4
                        color: SystemColorToken.controlBackground
                        border.color: SystemColorToken.separator
                        border.width: 0.5
                    }
                }
            }
        }
    }

    ColumnLayout {
        objectName: "liveStopped"
        anchors.fill: parent
        anchors.margins: 32
        visible: !tab.viewModel.isLive
        spacing: 12

        Item {
            Layout.fillHeight: true
        }
        Item {
            Layout.fillWidth: true
            implicitHeight: 40
            StudioSymbol {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "stop.circle"
                size: 34
                color: StudioPalette.textDim
            }
        }
        StudioText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            font: StudioFont.sans(15, Font.DemiBold)
            //% "This meeting has ended"
            text: qsTrId("meeting.liveTab.stopped.title")
        }
        StudioText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: StudioFont.sans(14)
            color: StudioPalette.textDim
            //% "Its transcript and segments show what was said."
            text: qsTrId("meeting.liveTab.stopped.subtitle")
        }
        Item {
            Layout.fillHeight: true
        }
    }
}
