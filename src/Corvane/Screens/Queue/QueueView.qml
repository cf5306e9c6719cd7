pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The queue: the recordings that wait for transcription, each with a
// Transcribe button (hidden where nothing can transcribe) and, while it runs,
// the pipeline's progress; while captures run, the in-flight rail with one
// job each and this week's numbers; a search field that narrows the waiting
// recordings by title; the empty state when nothing waits and nothing runs.
// A failure shows in the screen's banner.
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

    readonly property bool hasPending: screen.viewModel.pending.count > 0
    readonly property bool hasJobs: screen.viewModel.jobs.count > 0

    StudioEmptyState {
        objectName: "queueEmpty"
        anchors.fill: parent
        visible: !screen.hasPending && !screen.hasJobs
        systemImage: "tray"
        //% "Nothing waiting"
        title: qsTrId("queue.empty.title")
        //% "Recordings you chose to transcribe later wait here."
        subtitle: qsTrId("queue.empty.subtitle")
    }

    // One 360-wide column, centred, scrolling as a whole: the recordings that
    // wait, then the captures running now with this week's numbers.
    Flickable {
        id: body
        objectName: "queueBody"
        anchors.fill: parent
        visible: screen.hasPending || screen.hasJobs
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight + 44
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            x: Math.max(0, (body.width - width) / 2)
            y: 22
            width: 360
            spacing: 22

            Item {
                id: pendingRail
                objectName: "queuePendingRail"
                visible: screen.hasPending
                width: column.width
                implicitHeight: pendingColumn.implicitHeight + 32
                height: implicitHeight

                ColumnLayout {
                    id: pendingColumn
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 16
                    spacing: 16

                    StudioSectionHeading {
                        Layout.fillWidth: true
                        //% "Waiting for transcription"
                        title: qsTrId("queue.pending.title")
                        eyebrow: String(screen.viewModel.pending.count)
                    }

                    Column {
                        id: pendingRows
                        objectName: "queueList"
                        Layout.fillWidth: true
                        spacing: 14

                        Repeater {
                            model: screen.viewModel.pending
                            delegate: Item {
                                id: entry

                                required property string recordingId
                                required property string title
                                required property string status
                                required property bool isTranscribing
                                required property real progress

                                objectName: "queueRow_" + entry.recordingId
                                width: pendingRows.width
                                implicitHeight: rowLine.implicitHeight
                                Accessible.role: Accessible.ListItem
                                Accessible.name: entry.title

                                RowLayout {
                                    id: rowLine
                                    anchors.left: parent.left
                                    anchors.right: parent.right
                                    spacing: 10

                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        spacing: 6
                                        StudioText {
                                            objectName: "queueRowTitle"
                                            Layout.fillWidth: true
                                            elide: Text.ElideRight
                                            maximumLineCount: 1
                                            font: StudioFont.sans(12.5, Font.Medium)
                                            color: StudioPalette.text
                                            text: entry.title
                                        }
                                        StudioText {
                                            objectName: "queueRowStatus"
                                            Layout.fillWidth: true
                                            visible: !entry.isTranscribing
                                            elide: Text.ElideRight
                                            maximumLineCount: 1
                                            font: StudioFont.mono(10, Font.DemiBold)
                                            tracking: 0.8
                                            color: StudioPalette.textFaint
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
            }

            StudioInFlightRail {
                objectName: "queueInFlightRail"
                visible: screen.hasJobs
                jobs: screen.viewModel.jobs
                weeklyStats: screen.viewModel.stats
            }
        }
    }
}
