import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// A memo while it records or is paused. The recording-redesign flag picks
// the layout each time it changes: the booth (takes, live transcript, marks,
// notes), or the classic screen: a header over the record panel, then
// Finish and Pause/Resume. The record panel's button pauses a recording memo
// and resumes a paused one, as its glyph and label say.
Item {
    id: active

    required property VoiceMemoFlowViewModel viewModel

    VoiceMemoBoothBody {
        objectName: "voiceMemoBooth"
        anchors.fill: parent
        visible: active.viewModel.recordingRedesignEnabled
        viewModel: active.viewModel
    }

    ColumnLayout {
        objectName: "voiceMemoClassic"
        anchors.fill: parent
        anchors.margins: 22
        visible: !active.viewModel.recordingRedesignEnabled
        spacing: 22

        Item { Layout.fillHeight: true }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 10
            StudioText {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                font: StudioFont.serif(18)
                tracking: -0.3
                lineHeightMultiple: 1.2
                color: StudioPalette.text
                text: qsTrId("voiceMemo.new.title")
            }
            StudioText {
                Layout.alignment: Qt.AlignHCenter // qmllint disable
                Layout.maximumWidth: 460
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font: StudioFont.sans(13)
                tracking: -0.05
                lineHeightMultiple: 1.5
                color: StudioPalette.textDim
                //% "Everything you say is kept as you go. Finish when you are done to review the memo."
                text: qsTrId("voiceMemo.new.helper")
            }
        }

        StudioText {
            objectName: "classicCaptureError"
            Layout.fillWidth: true
            visible: text.length > 0
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: StudioFont.sans(12)
            color: StudioPalette.red
            text: active.viewModel.captureErrorText
        }

        StudioRecordPanel {
            objectName: "classicRecordPanel"
            Layout.fillWidth: true
            Layout.maximumWidth: 980
            Layout.minimumHeight: 200
            Layout.alignment: Qt.AlignHCenter // qmllint disable
            isRecording: !active.viewModel.isPaused
            // Hidden behind the booth, it follows no level (each report
            // would evaluate its meter's every cell).
            leftLevel: visible ? active.viewModel.meterLevel : 0
            rightLevel: visible ? active.viewModel.meterLevel : 0
            gainLabel: visible ? active.viewModel.gainLabel : ""
            seed: 7
            onRecordToggle: active.viewModel.togglePause()
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter // qmllint disable
            spacing: 12
            CorvaneButton {
                objectName: "classicFinish"
                variant: CorvaneButton.Studio
                systemImage: "record.circle"
                text: qsTrId("voiceMemo.active.finishButton")
                Accessible.description: qsTrId("voiceMemo.active.finishButton.accessibilityHint")
                onClicked: active.viewModel.finish()
            }
            CorvaneButton {
                objectName: "classicPauseResume"
                variant: CorvaneButton.Secondary
                text: active.viewModel.isPaused ? qsTrId("voiceMemo.active.resumeButton")
                                                : qsTrId("voiceMemo.active.pauseButton")
                Accessible.description: active.viewModel.isPaused
                                        ? qsTrId("voiceMemo.active.resumeButton.accessibilityHint")
                                        : qsTrId("voiceMemo.active.pauseButton.accessibilityHint")
                onClicked: active.viewModel.togglePause()
            }
        }

        Item { Layout.fillHeight: true }
    }

    // A new-memo link that arrived meanwhile waits for this memo: said on
    // the page, not only in the log, for as long as it waits.
    StudioToastCard {
        objectName: "memoLinkWaitingToast"
        anchors.top: parent.top
        anchors.right: parent.right
        presented: active.viewModel.memoLinkWaiting
        maximumWidth: 320
        contentItem: StudioText {
            wrapMode: Text.Wrap
            font: StudioFont.sans(12.5)
            color: StudioPalette.text
            //% "A new memo from a link waits until you finish this one."
            text: qsTrId("voiceMemo.active.memoLinkWaiting")
        }
    }
}
