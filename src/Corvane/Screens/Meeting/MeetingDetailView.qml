pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// One meeting: its title as stored, the body of the display mode (speaker
// blocks, segment rows or, while it runs, the live tab) with the playback
// bar under the two reading bodies, the search field the bodies highlight,
// and the inspector column. The toolbar holds the favourite, the compact
// mode and the inspector toggles. While a capture of the meeting is
// transcribed the page only waits, with the progress when one is known. A
// meeting that is not stored shows that it was not found.
StudioScreen {
    id: screen

    required property MeetingDetailViewModel viewModel

    readonly property string mode: screen.viewModel.effectiveDisplayMode
    // The wait for a capture's transcription hides everything else.
    readonly property bool showsShell: !screen.viewModel.isMissing && !screen.viewModel.isTranscribing

    objectName: "meetingDetail"
    screenModel: screen.viewModel
    empty: screen.viewModel.isMissing && !screen.viewModel.isTranscribing
    emptyState: StudioEmptyState {
        objectName: "meetingMissing"
        //% "Meeting not found"
        title: qsTrId("meeting.missing.title")
        //% "The meeting was deleted or cannot be read."
        subtitle: qsTrId("meeting.missing.subtitle")
        systemImage: "video"
    }

    toolbar: [
        ToolButton {
            objectName: "favoriteButton"
            visible: screen.showsShell
            //% "Favourite"
            Accessible.name: qsTrId("meetings.favorite.toggle")
            ToolTip.visible: hovered
            ToolTip.text: Accessible.name
            onClicked: screen.viewModel.toggleMeetingFavorite()
            contentItem: StudioSymbol {
                name: screen.viewModel.isFavorite ? "star.fill" : "star"
                size: 15
                color: screen.viewModel.isFavorite ? StudioPalette.accent : StudioPalette.textDim
            }
        },
        ToolButton {
            objectName: "compactModeButton"
            visible: screen.showsShell
            //% "Compact mode"
            Accessible.name: qsTrId("transcript.toolbar.compactMode.toggle")
            //% "Hide the times and tighten the rows"
            Accessible.description: qsTrId("transcript.toolbar.compactMode.help")
            ToolTip.visible: hovered
            ToolTip.text: Accessible.description
            onClicked: screen.viewModel.compactMode = !screen.viewModel.compactMode
            contentItem: StudioSymbol {
                name: screen.viewModel.compactMode ? "clock.fill" : "clock"
                size: 15
                color: StudioPalette.textDim
            }
        },
        TextField {
            objectName: "meetingSearchField"
            visible: screen.showsShell
            Layout.preferredWidth: 200
            //% "Search this meeting"
            placeholderText: qsTrId("meeting.toolbar.search.placeholder")
            text: screen.viewModel.searchText
            selectByMouse: true
            onTextEdited: screen.viewModel.searchText = text
        },
        ToolButton {
            objectName: "inspectorButton"
            visible: screen.showsShell
            //% "Show or hide the inspector"
            Accessible.name: qsTrId("meeting.toolbar.tooltip.toggleInspector")
            ToolTip.visible: hovered
            ToolTip.text: Accessible.name
            onClicked: screen.viewModel.isInspectorVisible = !screen.viewModel.isInspectorVisible
            contentItem: StudioSymbol {
                name: "sidebar.right"
                size: 15
                color: StudioPalette.textDim
            }
        }
    ]

    ColumnLayout {
        objectName: "meetingTranscribing"
        anchors.fill: parent
        anchors.margins: 32
        visible: screen.viewModel.isTranscribing
        spacing: 12
        Accessible.role: Accessible.ProgressBar
        Accessible.name: transcribingTitle.text
        Accessible.description: screen.viewModel.transcribingProgressText

        Item {
            Layout.fillHeight: true
        }
        Item {
            Layout.fillWidth: true
            implicitHeight: 44
            StudioProgressRing {
                objectName: "transcribingRing"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 44
                height: 44
                lineWidth: 4
                progress: screen.viewModel.isTranscribing ? screen.viewModel.transcribingProgress : -1
            }
        }
        StudioText {
            objectName: "transcribingPercent"
            Layout.fillWidth: true
            visible: text.length > 0
            horizontalAlignment: Text.AlignHCenter
            font: StudioFont.sans(13, Font.DemiBold)
            color: StudioPalette.accent
            text: screen.viewModel.transcribingProgressText
            Accessible.ignored: true
        }
        StudioText {
            id: transcribingTitle
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            font: StudioFont.sans(15, Font.DemiBold)
            //% "Transcribing the meeting…"
            text: qsTrId("meeting.transcribing.title")
            Accessible.ignored: true
        }
        StudioText {
            objectName: "transcribingMeetingTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            textFormat: Text.PlainText
            font: StudioFont.sans(14)
            color: StudioPalette.textDim
            text: screen.viewModel.title
            Accessible.ignored: true
        }
        StudioText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: StudioFont.sans(11)
            color: StudioPalette.textDim
            //% "The transcript opens here when it is ready."
            text: qsTrId("meeting.transcribing.subtitle")
            Accessible.ignored: true
        }
        Item {
            Layout.fillHeight: true
        }
    }

    RowLayout {
        anchors.fill: parent
        visible: !screen.viewModel.isTranscribing
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            StudioText {
                objectName: "meetingTitle"
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                elide: Text.ElideRight
                textFormat: Text.PlainText
                font: StudioFont.serif(24)
                color: StudioPalette.text
                text: screen.viewModel.title
            }

            MeetingTranscriptBody {
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: screen.mode === "transcript"
                viewModel: screen.viewModel
            }
            MeetingSegmentsBody {
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: screen.mode === "segments"
                viewModel: screen.viewModel
            }
            MeetingLiveTab {
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: screen.mode === "live"
                viewModel: screen.viewModel
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                visible: screen.mode !== "live"
                color: StudioPalette.border
            }
            PlaybackBar {
                objectName: "meetingPlaybackBar"
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.topMargin: 8
                Layout.bottomMargin: 8
                visible: screen.mode !== "live"
                player: screen.viewModel
            }
        }

        MeetingInspector {
            Layout.fillHeight: true
            Layout.minimumWidth: 240
            Layout.preferredWidth: 280
            Layout.maximumWidth: 360
            visible: screen.viewModel.isInspectorVisible
            viewModel: screen.viewModel
        }
    }
}
