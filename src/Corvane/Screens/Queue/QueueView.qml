pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The queue: the recordings that wait for transcription, each with a
// Transcribe button (hidden where nothing can transcribe) and, while it runs,
// the pipeline's progress; a search field that narrows them by title; the
// empty state when nothing waits. A failure shows in the screen's banner.
StudioScreen {
    id: screen

    required property QueueViewModel viewModel

    screenModel: screen.viewModel

    toolbar: [
        TextField {
            id: field
            objectName: "queueSearchField"
            Layout.preferredWidth: 240
            //% "Search"
            placeholderText: qsTrId("search.placeholder.generic")
            text: screen.viewModel.searchText
            selectByMouse: true
            onTextEdited: screen.viewModel.searchText = field.text
        }
    ]

    StudioEmptyState {
        objectName: "queueEmpty"
        anchors.fill: parent
        visible: screen.viewModel.pending.count === 0
        systemImage: "tray"
        //% "Nothing waiting"
        title: qsTrId("queue.empty.title")
        //% "Recordings you chose to transcribe later wait here."
        subtitle: qsTrId("queue.empty.subtitle")
    }

    ColumnLayout {
        visible: screen.viewModel.pending.count > 0
        anchors.fill: parent
        anchors.leftMargin: 22
        anchors.rightMargin: 22
        spacing: 8

        StudioText {
            Layout.topMargin: 10
            font: StudioFont.mono(10, Font.DemiBold)
            tracking: 0.8
            color: StudioPalette.textFaint
            //% "WAITING FOR TRANSCRIPTION"
            text: qsTrId("queue.pending.title")
        }

        ListView {
            id: list
            objectName: "queueList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 8
            boundsBehavior: Flickable.StopAtBounds
            model: screen.viewModel.pending
            delegate: Rectangle {
                id: entry

                required property string recordingId
                required property string title
                required property string status
                required property bool isTranscribing
                required property real progress

                objectName: "queueRow_" + entry.recordingId
                width: list.width
                height: 64
                radius: StudioMetrics.radiusCard
                color: StudioPalette.surface
                border.color: StudioPalette.border
                border.width: 1
                Accessible.role: Accessible.ListItem
                Accessible.name: entry.title

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 14
                    anchors.rightMargin: 14
                    spacing: 12

                    StudioSymbol {
                        name: "waveform"
                        size: 16
                        color: StudioPalette.accent
                        Accessible.ignored: true
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        StudioText {
                            objectName: "queueRowTitle"
                            Layout.fillWidth: true
                            elide: Text.ElideRight
                            font: StudioFont.sans(13, Font.Medium)
                            color: StudioPalette.text
                            text: entry.title
                        }
                        StudioText {
                            objectName: "queueRowStatus"
                            Layout.fillWidth: true
                            visible: !entry.isTranscribing
                            elide: Text.ElideRight
                            font: StudioFont.mono(10.5)
                            tracking: 0.4
                            color: StudioPalette.textDim
                            text: entry.status
                        }
                        ProgressBar {
                            objectName: "queueRowProgress"
                            Layout.fillWidth: true
                            visible: entry.isTranscribing
                            from: 0
                            to: 1
                            value: entry.progress
                            indeterminate: entry.progress <= 0
                        }
                    }
                    Button {
                        objectName: "transcribeButton"
                        visible: screen.viewModel.canTranscribe
                        enabled: !entry.isTranscribing
                        text: entry.isTranscribing
                              //% "Transcribing…"
                              ? qsTrId("queue.pending.transcribing")
                              //% "Transcribe"
                              : qsTrId("queue.pending.transcribe")
                        //% "Transcribes this recording now"
                        Accessible.description: qsTrId("queue.pending.transcribe.accessibilityHint")
                        onClicked: screen.viewModel.transcribe(entry.recordingId)
                    }
                }
            }
        }
    }
}
