import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The finished memo: its name, length and marks, the playback bar, the
// speaker mode, and Transcribe now, Transcribe later and Discard (which asks
// first). A failed run or deferral shows why and keeps the memo. When the
// default speech model fails its check, a dialog names it and offers to
// download it again, to use another installed model, or to leave the memo.
Rectangle {
    id: ready

    required property VoiceMemoFlowViewModel viewModel

    color: StudioPalette.background

    // Transcribing is the usual next step: Space or Return starts it.
    onVisibleChanged: {
        if (!ready.visible)
            return
        ready.viewModel.prepareEnginePicker()
        transcribeButton.forceActiveFocus()
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 80, 640)
        spacing: 18

        StudioText {
            font: StudioFont.mono(11)
            tracking: 1.4
            color: StudioPalette.accent
            //% "Memo ready"
            text: qsTrId("voiceMemo.ready.title").toUpperCase()
        }
        StudioText {
            objectName: "readyName"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            font: StudioFont.serif(36)
            color: StudioPalette.text
            //% "Untitled memo"
            text: ready.viewModel.recordingName.length > 0 ? ready.viewModel.recordingName : qsTrId("voiceMemo.new.titleField.placeholder")
        }
        StudioText {
            objectName: "readySummary"
            font: StudioFont.sans(13)
            color: StudioPalette.textDim
            // Hidden while the memo records, it follows no clock: a hidden
            // text that changes has the window drawn again.
            text: (ready.visible ? ready.viewModel.elapsedText : "")
                  //% "%n take(s)"
                  + " · " + qsTrId("voiceMemo.ready.summary.takes", ready.viewModel.takes.count)
                  //% "%n marker(s)"
                  + " · " + qsTrId("voiceMemo.ready.summary.markers", ready.viewModel.markerCount)
                  //% "%n note(s)"
                  + " · " + qsTrId("voiceMemo.ready.summary.notes", ready.viewModel.noteCount)
        }
        StudioText {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            font: StudioFont.sans(13)
            color: StudioPalette.textDim
            //% "Listen back, then transcribe it now or leave it in the queue for later."
            text: qsTrId("voiceMemo.ready.helper")
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 56
            radius: 12
            color: StudioPalette.surface
            border.width: 1
            border.color: StudioPalette.borderHi
            PlaybackBar {
                objectName: "readyPlaybackBar"
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                player: ready.viewModel
                duration: ready.visible ? ready.viewModel.totalDuration : 0
            }
        }

        // Shown once its options have loaded; never without a keychain.
        Rectangle {
            objectName: "readyEnginePicker"
            Layout.fillWidth: true
            Layout.maximumWidth: 460
            visible: ready.viewModel.enginePicker !== null
            implicitHeight: enginePickerColumn.implicitHeight + 20
            radius: StudioMetrics.radiusCard
            color: StudioPalette.surface
            border.width: StudioMetrics.borderWidth
            border.color: StudioPalette.border
            ColumnLayout {
                id: enginePickerColumn
                x: 14
                y: 10
                width: parent.width - 28
                Repeater {
                    model: ready.viewModel.enginePicker !== null ? [ready.viewModel.enginePicker] : []
                    delegate: CloudSTTEnginePickerView {
                        required property CloudSTTEnginePickerViewModel modelData
                        Layout.fillWidth: true
                        viewModel: modelData
                    }
                }
            }
        }

        RowLayout {
            spacing: 10
            StudioText {
                font: StudioFont.sans(12)
                color: StudioPalette.textDim
                //% "Speakers"
                text: qsTrId("voiceMemo.ready.speakerMode.label")
            }
            StudioFilterChipGroup {
                objectName: "readySpeakerMode"
                //% "One speaker"
                options: [{ value: false, label: qsTrId("voiceMemo.ready.speakerMode.single") },
                          //% "Several speakers"
                          { value: true, label: qsTrId("voiceMemo.ready.speakerMode.multi") }]
                selection: ready.viewModel.multipleSpeakers
                onSelected: value => ready.viewModel.multipleSpeakers = value
            }
        }

        StudioText {
            objectName: "readyError"
            Layout.fillWidth: true
            visible: text.length > 0
            wrapMode: Text.Wrap
            font: StudioFont.sans(12.5)
            color: StudioPalette.red
            text: ready.viewModel.transcriptionErrorText.length > 0 ? ready.viewModel.transcriptionErrorText
                                                                    : ready.viewModel.captureErrorText
        }

        // The cloud engine chosen could not run: the memo is transcribed on
        // this computer, and the user is told so.
        StudioText {
            objectName: "readyEngineFallback"
            Layout.fillWidth: true
            visible: ready.viewModel.engineFallback
            wrapMode: Text.Wrap
            font: StudioFont.sans(12.5)
            color: StudioPalette.textDim
            //% "The cloud service you chose is not set up, so this memo is transcribed on this computer."
            text: qsTrId("voiceMemo.ready.engineFallback.message")
        }

        RowLayout {
            objectName: "readyCostWarning"
            Layout.fillWidth: true
            visible: ready.viewModel.costWarningVisible
            spacing: 8
            StudioText {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                font: StudioFont.sans(12.5)
                color: StudioPalette.text
                text: ready.viewModel.costWarningText
            }
            CorvaneButton {
                variant: CorvaneButton.Studio
                //% "Transcribe anyway"
                text: qsTrId("voiceMemo.ready.costWarning.confirm")
                onClicked: ready.viewModel.confirmCostWarning()
            }
            Button {
                flat: true
                //% "Cancel"
                text: qsTrId("voiceMemo.ready.discardConfirm.cancel")
                onClicked: ready.viewModel.cancelCostWarning()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            CorvaneButton {
                id: transcribeButton
                objectName: "readyTranscribe"
                variant: CorvaneButton.Studio
                enabled: !ready.viewModel.isTranscribing
                //% "Transcribing…"
                text: ready.viewModel.isTranscribing ? qsTrId("voiceMemo.ready.transcribing")
                                                     //% "Transcribe now"
                                                     : qsTrId("voiceMemo.ready.transcribeNow")
                //% "Turns the memo into a transcript on this computer"
                Accessible.description: qsTrId("voiceMemo.ready.transcribeNow.accessibilityHint")
                onClicked: ready.viewModel.transcribe()
            }
            CorvaneButton {
                objectName: "readyTranscribeLater"
                variant: CorvaneButton.Secondary
                enabled: !ready.viewModel.isTranscribing
                //% "Transcribe later"
                text: qsTrId("voiceMemo.ready.transcribeLater")
                onClicked: ready.viewModel.transcribeLater()
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "readyDiscard"
                flat: true
                enabled: !ready.viewModel.isTranscribing
                //% "Discard"
                text: qsTrId("voiceMemo.ready.discard")
                //% "Deletes the recording after asking"
                Accessible.description: qsTrId("voiceMemo.ready.discard.accessibilityHint")
                onClicked: ready.viewModel.discard()
            }
        }
    }

    // Shown while the view model asks; Discard deletes the memo and starts a
    // new one, Cancel, Escape or a click outside keep it ready.
    StudioConfirmation {
        objectName: "readyDiscardConfirm"
        parent: Overlay.overlay
        visible: ready.visible && ready.viewModel.discardConfirmationVisible
        //% "Discard this memo?"
        title: qsTrId("voiceMemo.ready.discardConfirm.title")
        //% "“%1” and its recording are deleted from this computer. This cannot be undone."
        message: qsTrId("voiceMemo.ready.discardConfirm.named")
                     .arg(ready.viewModel.recordingName.length > 0 ? ready.viewModel.recordingName
                                                                   : qsTrId("voiceMemo.new.titleField.placeholder"))
        //% "Discard"
        actionText: qsTrId("voiceMemo.ready.discardConfirm.action")
        cancelButton.objectName: "readyDiscardCancel"
        actionButton.objectName: "readyDiscardConfirmButton"
        onConfirmed: ready.viewModel.confirmDiscard()
        onCancelled: ready.viewModel.cancelDiscard()
    }

    // Opened and closed by the view model's flag; Escape (closing it any
    // other way) clears only the flag and keeps the memo ready.
    StudioAlert {
        id: modelBroken
        objectName: "readyModelBroken"
        titleObjectName: "readyModelBrokenTitle"
        messageObjectName: "readyModelBrokenMessage"
        parent: Overlay.overlay
        width: Math.min(480, ready.width - 40)
        readonly property bool wanted: ready.visible && ready.viewModel.modelBrokenSheetVisible
        onWantedChanged: modelBroken.wanted ? modelBroken.open() : modelBroken.close()
        Component.onCompleted: if (modelBroken.wanted) modelBroken.open()
        //% "Speech model needs repair"
        title: qsTrId("voiceMemo.ready.modelBroken.title")
        message: ready.viewModel.modelBrokenMessage
        onClosed: if (ready.viewModel.modelBrokenSheetVisible) ready.viewModel.modelBrokenSheetVisible = false

        CorvaneButton {
            objectName: "readyModelBrokenCancel"
            variant: CorvaneButton.Secondary
            //% "Cancel"
            text: qsTrId("voiceMemo.ready.modelBroken.action.cancel")
            onClicked: ready.viewModel.cancelModelBrokenRecovery()
        }
        CorvaneButton {
            objectName: "readyModelBrokenFallback"
            visible: ready.viewModel.modelBrokenFallbackText.length > 0
            enabled: !ready.viewModel.isRecoveringModel
            variant: CorvaneButton.Secondary
            text: ready.viewModel.modelBrokenFallbackText
            onClicked: ready.viewModel.useFallbackModel()
        }
        CorvaneButton {
            objectName: "readyModelBrokenRedownload"
            variant: CorvaneButton.Studio
            enabled: !ready.viewModel.isRecoveringModel
            text: ready.viewModel.modelBrokenRedownloadText
            onClicked: ready.viewModel.openLocalModelsSettings()
        }
    }
}
