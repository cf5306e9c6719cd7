import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// One app-audio capture: a spinner while it starts, the title field, the
// running time and the stop button while it records, the hand-off while the
// transcript is made, the failure with a close button. It starts the
// capture when it is shown. Its owner asks it before leaving a recording
// (askBeforeLeaving); leaveConfirmed says the capture is stopping and the
// page may go.
Rectangle {
    id: page

    property AppAudioFlowViewModel flow: null
    signal closeRequested()
    signal leaveConfirmed()

    function askBeforeLeaving() {
        if (!page.flow || !page.flow.asksBeforeLeaving) {
            page.leaveConfirmed()
            return
        }
        page.flow.leaveRequested()
        leaveAlert.open()
    }

    readonly property int state: page.flow ? page.flow.state : AppAudioFlowViewModel.Starting
    color: StudioPalette.background

    onFlowChanged: {
        if (page.flow && page.flow.state === AppAudioFlowViewModel.Starting)
            page.flow.start()
    }

    ColumnLayout {
        objectName: "flowStarting"
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 460)
        visible: page.state === AppAudioFlowViewModel.Starting
        spacing: 12
        BusyIndicator {
            Layout.leftMargin: (parent.width - implicitWidth) / 2
            running: parent.visible
            Accessible.ignored: true
        }
        StudioText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            font: StudioFont.sans(13)
            color: StudioPalette.textDim
            //% "Starting the recording…"
            text: qsTrId("appAudio.flow.starting.title")
        }
    }

    ColumnLayout {
        objectName: "flowRecording"
        anchors.fill: parent
        anchors.margins: 20
        visible: page.state === AppAudioFlowViewModel.Recording
        spacing: 20

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            StudioText {
                font: StudioFont.sans(11)
                color: StudioPalette.textDim
                //% "Title"
                text: qsTrId("appAudio.flow.titleField.label")
            }
            TextField {
                id: titleField
                objectName: "flowTitleField"
                Layout.fillWidth: true
                //% "Name this recording"
                placeholderText: qsTrId("appAudio.flow.titleField.placeholder")
                Accessible.name: qsTrId("appAudio.flow.titleField.label")
                font: StudioFont.sans(13)
                color: StudioPalette.text
                leftPadding: 8
                rightPadding: 8
                topPadding: 4
                bottomPadding: 4
                selectByMouse: true
                text: page.flow ? page.flow.title : ""
                onTextEdited: if (page.flow) page.flow.title = titleField.text
                background: Rectangle {
                    radius: 8
                    color: StudioPalette.surface
                }
            }
        }
        Item { Layout.fillHeight: true }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            StudioText {
                objectName: "flowElapsed"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                font: StudioFont.mono(56, Font.Light)
                color: StudioPalette.text
                text: page.flow ? page.flow.elapsedText : ""
                //% "Elapsed time"
                Accessible.name: qsTrId("appAudio.flow.elapsed.label")
            }
            StudioText {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                font: StudioFont.sans(11)
                color: StudioPalette.accent
                //% "Recording"
                text: qsTrId("appAudio.flow.recording")
                Accessible.role: Accessible.Heading
            }
        }
        Item { Layout.fillHeight: true }
        CorvaneButton {
            objectName: "flowStopButton"
            // At most 240 points wide, centred.
            Layout.preferredWidth: Math.min(240, parent.width)
            Layout.leftMargin: (parent.width - Math.min(240, parent.width)) / 2
            variant: CorvaneButton.Destructive
            systemImage: "stop.circle.fill"
            //% "Stop"
            text: qsTrId("appAudio.flow.stop")
            enabled: page.flow !== null && !page.flow.isStopping
            onClicked: page.flow.stop()
        }
    }

    ColumnLayout {
        objectName: "flowHandoff"
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 460)
        visible: page.state === AppAudioFlowViewModel.Transcribing || page.state === AppAudioFlowViewModel.Final
        spacing: 12
        BusyIndicator {
            Layout.leftMargin: (parent.width - implicitWidth) / 2
            running: parent.visible
            Accessible.ignored: true
        }
        StudioText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            font: StudioFont.sans(20, Font.DemiBold)
            color: StudioPalette.text
            //% "Transcribing your recording"
            text: qsTrId("appAudio.flow.handoff.title")
        }
        StudioText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: StudioFont.sans(13)
            color: StudioPalette.textDim
            //% "The recording is saved. Its transcript appears in your library when it is ready."
            text: qsTrId("appAudio.flow.handoff.subtitle")
        }
    }

    ColumnLayout {
        objectName: "flowFailed"
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 460)
        visible: page.state === AppAudioFlowViewModel.Failed
        spacing: 12
        StudioSymbol {
            Layout.leftMargin: (parent.width - implicitWidth) / 2
            name: "exclamationmark.triangle"
            size: 40
            color: StudioPalette.textDim
            Accessible.ignored: true
        }
        StudioText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            font: StudioFont.sans(20, Font.DemiBold)
            color: StudioPalette.text
            //% "Recording failed"
            text: qsTrId("appAudio.flow.failed.title")
        }
        StudioText {
            objectName: "flowFailureMessage"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: StudioFont.sans(13)
            color: StudioPalette.textDim
            text: page.flow ? page.flow.failureMessage : ""
        }
        CorvaneButton {
            objectName: "flowCloseButton"
            Layout.leftMargin: (parent.width - implicitWidth) / 2
            variant: CorvaneButton.Secondary
            //% "Close"
            text: qsTrId("appAudio.flow.failed.close")
            onClicked: page.closeRequested()
        }
    }

    StudioAlert {
        id: leaveAlert
        objectName: "leaveRecordingAlert"
        titleObjectName: "leaveRecordingTitle"
        //% "Stop recording?"
        title: qsTrId("appAudio.flow.leave.title")
        //% "Leaving this page stops the recording. What was recorded so far is kept and transcribed."
        message: qsTrId("appAudio.flow.leave.message")
        // Escape and Keep Recording: nothing changes, the capture goes on.
        onRejected: if (page.flow) page.flow.keepRecording()
        onAccepted: {
            if (page.flow)
                page.flow.stopAndLeave()
            page.leaveConfirmed()
        }

        CorvaneButton {
            objectName: "leaveRecordingKeep"
            variant: CorvaneButton.Secondary
            //% "Keep Recording"
            text: qsTrId("appAudio.flow.leave.keep")
            onClicked: leaveAlert.reject()
        }
        CorvaneButton {
            objectName: "leaveRecordingStop"
            variant: CorvaneButton.Destructive
            //% "Stop and Leave"
            text: qsTrId("appAudio.flow.leave.stop")
            onClicked: leaveAlert.accept()
        }
    }
}
