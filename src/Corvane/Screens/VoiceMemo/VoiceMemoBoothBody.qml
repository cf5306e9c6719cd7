pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The booth while a memo records or is paused, in the booth shell's three
// columns: the takes on the left; the clock, the live level, the live
// transcript (or its placeholder, with the link that installs the streaming
// model when live recognition cannot run), the mark bar, the marker toast
// and the note composer in the middle; the levels, the settings that apply
// on finishing and pause/resume and finish on the right. Ctrl+T, Ctrl+M and
// Ctrl+N start a take, drop a marker and open a note.
StudioBoothShell {
    id: booth

    required property VoiceMemoFlowViewModel viewModel

    // The levels the booth shows, taken on the waveform's tick rather than
    // on each report of the recorder: the meter, its readout, the gain and
    // the waveform (two bars a tick) change together, and the window draws
    // once per tick, ten times a second.
    readonly property int levelTickInterval: StudioMotion.liveStepInterval
    property real shownLevel: 0
    property string shownGain: ""
    function showLevels() {
        booth.shownLevel = booth.viewModel.meterLevel
        booth.shownGain = booth.viewModel.gainLabel
    }
    Component.onCompleted: {
        booth.showLevels()
        booth.viewModel.levelsShown = booth.levelsOnScreen
    }
    readonly property bool paused: booth.viewModel.isPaused
    onPausedChanged: booth.showLevels()
    StudioFrameTick {
        id: levelTick
        objectName: "boothLevelTick"
        interval: booth.levelTickInterval
        running: !booth.viewModel.isPaused && booth.visible
        onTriggered: booth.showLevels()
    }
    // A tick that rests while it runs rests because its window cannot be
    // seen (minimised, hidden): nobody sees the levels then, and the
    // recorder need not measure them. Paused, or behind another view, the
    // booth says nothing about them.
    readonly property bool levelsOnScreen: levelTick.ticking || !levelTick.running
    onLevelsOnScreenChanged: booth.viewModel.levelsShown = booth.levelsOnScreen

    Shortcut {
        sequence: "Ctrl+T"
        enabled: booth.visible
        onActivated: booth.viewModel.startNewTake()
    }
    Shortcut {
        sequence: "Ctrl+M"
        enabled: booth.visible
        onActivated: booth.viewModel.dropMarker()
    }
    Shortcut {
        sequence: "Ctrl+N"
        enabled: booth.visible
        onActivated: booth.viewModel.openNoteComposer()
    }

    takesRail: StudioTakesRail {
        objectName: "boothTakesRail"
        anchors.fill: parent
        takes: booth.viewModel.takes
    }

    stage: Item {
        id: stageArea
        objectName: "boothStage"
        anchors.fill: parent

        ColumnLayout {
            id: stageHeader
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 22
            spacing: 14

            RowLayout {
                spacing: 10
                Rectangle {
                    width: 8
                    height: 8
                    radius: 4
                    color: booth.viewModel.isPaused ? StudioPalette.textFaint : StudioPalette.red
                }
                StudioText {
                    objectName: "boothPhase"
                    font: StudioFont.mono(10, Font.DemiBold)
                    tracking: 0.8
                    color: StudioPalette.textFaint
                    //% "PAUSED"
                    text: booth.viewModel.isPaused ? qsTrId("voiceMemo.booth.phase.paused")
                                                   //% "RECORDING"
                                                   : qsTrId("voiceMemo.booth.phase.recording")
                }
                StudioText {
                    Layout.fillWidth: true
                    font: StudioFont.sans(13)
                    color: StudioPalette.textDim
                    elide: Text.ElideRight
                    text: booth.viewModel.recordingName
                }
                StudioText {
                    objectName: "boothClock"
                    font: StudioFont.mono(22)
                    color: StudioPalette.text
                    text: boothClock.shown
                    StudioSteppedText {
                        id: boothClock
                        value: booth.viewModel.elapsedText
                    }
                }
            }
            StudioLevelWaveform {
                id: waveform
                objectName: "boothWaveform"
                Layout.fillWidth: true
                Layout.preferredHeight: 72
                running: !booth.viewModel.isPaused
                level: booth.viewModel.meterLevel
                sampleInterval: booth.levelTickInterval / waveform.barsPerTick
            }
            StudioText {
                objectName: "boothCaptureError"
                Layout.fillWidth: true
                visible: text.length > 0
                wrapMode: Text.Wrap
                font: StudioFont.sans(12)
                color: StudioPalette.red
                text: booth.viewModel.captureErrorText
            }
        }

        StudioLiveTranscriptStage {
            objectName: "boothLiveStage"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: stageHeader.bottom
            anchors.bottom: markBar.top
            visible: booth.viewModel.hasLiveTranscript
            ghost: booth.viewModel.liveGhost
            faint: booth.viewModel.liveFaint
            dim: booth.viewModel.liveDim
            current: booth.viewModel.liveCurrent
        }
        ColumnLayout {
            objectName: "boothTranscriptPlaceholderBlock"
            anchors.centerIn: parent
            width: Math.min(parent.width - 40, 460)
            visible: !booth.viewModel.hasLiveTranscript
            spacing: 8

            StudioText {
                objectName: "boothTranscriptPlaceholder"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font: StudioFont.sans(13)
                tracking: -0.05
                lineHeightMultiple: 1.5
                color: StudioPalette.textDim
                //% "The transcript appears when you finish. Mark the moments that matter as you go."
                text: qsTrId("voiceMemo.booth.transcriptPlaceholder")
            }
            // Offered only when live recognition cannot run here: where
            // it runs, the words simply appear.
            StudioText {
                id: installLink
                objectName: "boothInstallStreamingLink"
                Layout.alignment: Qt.AlignHCenter // qmllint disable
                visible: booth.viewModel.liveTranscriptUnavailable
                activeFocusOnTab: visible
                font.family: StudioFont.sans(12).family
                font.pixelSize: 12
                font.underline: true
                color: StudioPalette.accent
                //% "Install the streaming model to see the words as you speak"
                text: qsTrId("voiceMemo.booth.installStreamingLink")
                Accessible.role: Accessible.Link
                Accessible.name: text
                Accessible.description: text
                Accessible.onPressAction: booth.viewModel.installStreamingModel()
                Keys.onSpacePressed: booth.viewModel.installStreamingModel()
                Keys.onReturnPressed: booth.viewModel.installStreamingModel()
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor // qmllint disable
                    onClicked: booth.viewModel.installStreamingModel()
                }
                StudioFocusRing {
                    controlRadius: 2
                    visible: installLink.activeFocus
                }
            }
        }

        StudioMarkBar {
            id: markBar
            objectName: "boothMarkBar"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 28
            activePill: booth.viewModel.activeMarkPill
            onNewTake: booth.viewModel.startNewTake()
            onMarker: booth.viewModel.dropMarker()
            onNote: booth.viewModel.openNoteComposer()
        }

        StudioMarkerToast {
            objectName: "boothMarkerToast"
            readonly property bool shown: booth.viewModel.markerToastVisible
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: markBar.top
            anchors.bottomMargin: 16
            // Fades and grows in, and out again (at once with reduced motion).
            opacity: shown ? 1 : 0
            scale: shown ? 1 : 0.94
            visible: opacity > 0
            Behavior on opacity { enabled: !StudioAppearance.reduceMotion; NumberAnimation { duration: 220; easing.type: Easing.OutCubic } } // qmllint disable
            Behavior on scale { enabled: !StudioAppearance.reduceMotion; NumberAnimation { duration: 220; easing.type: Easing.OutCubic } } // qmllint disable
            timecode: booth.viewModel.markerToastTimecode
            onUndo: booth.viewModel.undoMarker()
        }

        StudioNoteComposer {
            objectName: "boothNoteComposer"
            readonly property bool shown: booth.viewModel.noteComposerOpen
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 84
            opacity: shown ? 1 : 0
            scale: shown ? 1 : 0.96
            // Shown at once, before its fade-in has drawn a frame: the field
            // takes the keyboard with the key that opened it, so the letters
            // typed right after Ctrl+N land in the note.
            visible: shown || opacity > 0
            enabled: shown
            Behavior on opacity { enabled: !StudioAppearance.reduceMotion; NumberAnimation { duration: 250; easing.type: Easing.OutCubic } } // qmllint disable
            Behavior on scale { enabled: !StudioAppearance.reduceMotion; NumberAnimation { duration: 250; easing.type: Easing.OutCubic } } // qmllint disable
            // Saved or cancelled, the keyboard goes back to the mark bar.
            onShownChanged: if (!shown) markBar.forceActiveFocus()
            pinnedTimecode: booth.viewModel.noteTimecode
            takeLabel: booth.viewModel.noteTakeLabel
            text: booth.viewModel.noteBody
            onEdited: text => booth.viewModel.noteBody = text
            onCancel: booth.viewModel.cancelNoteComposer()
            onSave: booth.viewModel.saveNoteComposer()
        }
    }

    rightRail: ColumnLayout {
        objectName: "boothRightRail"
        anchors.fill: parent
        anchors.margins: 16
        spacing: 14

        StudioText {
            font: StudioFont.mono(10, Font.DemiBold)
            tracking: 0.8
            color: StudioPalette.textFaint
            //% "Levels"
            text: qsTrId("voiceMemo.booth.levels").toUpperCase()
        }
        StudioVUMeterStrip {
            objectName: "boothMeter"
            Layout.fillWidth: true
            leftLevel: booth.shownLevel
            rightLevel: booth.shownLevel
            segments: 32
        }
        StudioText {
            objectName: "boothGain"
            font: StudioFont.mono(11)
            color: StudioPalette.textFaint
            text: booth.shownGain
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.leftMargin: -16
            Layout.rightMargin: -16
            Layout.preferredHeight: 1
            color: StudioPalette.border
        }
        StudioText {
            font: StudioFont.mono(10, Font.DemiBold)
            tracking: 0.8
            color: StudioPalette.textFaint
            //% "On finish"
            text: qsTrId("voiceMemo.booth.onFinish").toUpperCase()
        }
        Repeater {
            //% "Engine"
            model: [{ label: qsTrId("voiceMemo.booth.engineRow.engine"), value: booth.viewModel.engineDisplay },
                    //% "Speakers"
                    { label: qsTrId("voiceMemo.booth.engineRow.speakers"), value: booth.viewModel.speakersDisplay }]
            // Label, value and a chevron over a hairline; the row takes no clicks.
            Item {
                id: settingRow
                required property var modelData
                Layout.fillWidth: true
                implicitHeight: rowContent.implicitHeight + 12
                RowLayout {
                    id: rowContent
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    StudioText {
                        font: StudioFont.sans(12)
                        color: StudioPalette.textDim
                        text: settingRow.modelData.label
                    }
                    Item { Layout.fillWidth: true }
                    StudioText {
                        font: StudioFont.sans(12)
                        color: StudioPalette.text
                        text: settingRow.modelData.value
                    }
                    StudioSymbol {
                        name: "chevron.down"
                        size: 9
                        color: StudioPalette.textFaint
                    }
                }
                Rectangle {
                    x: -2
                    anchors.bottom: parent.bottom
                    width: parent.width + 4
                    height: 1
                    color: StudioPalette.border
                }
            }
        }
        StudioText {
            objectName: "boothMarkCount"
            font: StudioFont.sans(12)
            color: StudioPalette.textDim
            // The counts' plural forms come from the text table.
            text: qsTrId("voiceMemo.ready.summary.markers", booth.viewModel.markerCount)
                  + " · " + qsTrId("voiceMemo.ready.summary.notes", booth.viewModel.noteCount)
        }
        Item { Layout.fillHeight: true }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            CorvaneButton {
                objectName: "boothPauseResume"
                Layout.fillWidth: true
                variant: CorvaneButton.Secondary
                systemImage: booth.viewModel.isPaused ? "play" : "pause"
                //% "Resume"
                text: booth.viewModel.isPaused ? qsTrId("voiceMemo.active.resumeButton")
                                               //% "Pause"
                                               : qsTrId("voiceMemo.active.pauseButton")
                //% "Continues recording into this memo"
                Accessible.description: booth.viewModel.isPaused ? qsTrId("voiceMemo.active.resumeButton.accessibilityHint")
                                                                 //% "Pauses the recording; nothing is lost"
                                                                 : qsTrId("voiceMemo.active.pauseButton.accessibilityHint")
                onClicked: booth.viewModel.togglePause()
            }
            CorvaneButton {
                objectName: "boothFinish"
                variant: CorvaneButton.Studio
                Layout.fillWidth: true
                systemImage: "stop.fill"
                //% "Finish"
                text: qsTrId("voiceMemo.active.finishButton")
                //% "Stops recording and opens the memo for review"
                Accessible.description: qsTrId("voiceMemo.active.finishButton.accessibilityHint")
                onClicked: booth.viewModel.finish()
            }
        }
    }
}
