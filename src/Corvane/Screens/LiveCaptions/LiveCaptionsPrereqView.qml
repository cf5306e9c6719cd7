pragma ComponentBehavior: Bound

import QtQuick
import Corvane.DesignSystem
import Corvane.Screens

// The captions prerequisite window: one pane for what the launcher found
// missing — the streaming model to download (with progress, failure and
// retry, then on to captions), the microphone to allow, or a note that this
// computer cannot run captions. Closing the window is closing the view model
// (a running download is cancelled).
Rectangle {
    id: prereq

    required property LiveCaptionsPrereqWindowViewModel viewModel

    readonly property int context: prereq.viewModel.context
    readonly property int installState: prereq.viewModel.installState

    function closeWindow() {
        if (prereq.Window.window)
            prereq.Window.window.close()
    }

    implicitWidth: 480
    implicitHeight: 360
    color: StudioPalette.background

    Component.onCompleted: prereq.viewModel.loadCatalogEntry()

    // Once the model is installed, Return opens live captions: the
    // window's default action.
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: prereq.context === LiveCaptionsPrereqWindowViewModel.MissingModel
                 && prereq.installState === StreamingModelPrereqViewModel.Ready
        onActivated: prereq.viewModel.proceedToFeature()
    }

    Column {
        id: pane
        anchors.centerIn: parent
        width: parent.width - 64
        spacing: 22

        PrereqBadge {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: prereq.context === LiveCaptionsPrereqWindowViewModel.MissingModel ? "arrow.down.circle"
                  : prereq.context === LiveCaptionsPrereqWindowViewModel.MicPermissionRequired ? "mic.slash"
                  : "laptopcomputer"
        }

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(pane.width, 340)
            spacing: 8
            StudioText {
                objectName: "prereqTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                font: StudioFont.serif(24)
                tracking: -0.2
                text: prereq.context === LiveCaptionsPrereqWindowViewModel.MissingModel
                      //% "Download the live captions model"
                      ? qsTrId("liveCaptions.prereq.title")
                      : prereq.context === LiveCaptionsPrereqWindowViewModel.MicPermissionRequired
                        //% "Allow microphone access"
                        ? qsTrId("liveCaptions.prereq.micPermission.title")
                        //% "Live captions need a newer computer"
                        : qsTrId("liveCaptions.prereq.unsupportedHost.title")
            }
            StudioText {
                objectName: "prereqBody"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font: StudioFont.sans(13)
                color: StudioPalette.textDim
                text: prereq.context === LiveCaptionsPrereqWindowViewModel.MissingModel
                      //% "Live captions run on this computer with the %1 model (%2). Download it once to start."
                      ? qsTrId("liveCaptions.prereq.body.format").arg(prereq.viewModel.variantDisplayName)
                        .arg(prereq.viewModel.sizeLabel)
                      : prereq.context === LiveCaptionsPrereqWindowViewModel.MicPermissionRequired
                        //% "Corvane needs the microphone to caption what is said. Allow it in the system settings, then open live captions again."
                        ? qsTrId("liveCaptions.prereq.micPermission.body")
                        //% "This computer cannot run the on-device speech engine that live captions use."
                        : qsTrId("liveCaptions.prereq.unsupportedHost.body")
            }
        }

        // The missing model: install, progress, ready or failed.
        StreamingModelInstallArea {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: prereq.context === LiveCaptionsPrereqWindowViewModel.MissingModel
            viewModel: prereq.viewModel
            //% "Download"
            installText: qsTrId("liveCaptions.prereq.cta.install")
            //% "Downloading… %1%"
            progressFormat: qsTrId("liveCaptions.prereq.progress.downloading")
            //% "Cancel"
            cancelText: qsTrId("liveCaptions.prereq.cta.cancel")
            //% "The model is installed."
            readyText: qsTrId("liveCaptions.prereq.ready.confirmation")
            //% "Open Live Captions"
            startText: qsTrId("liveCaptions.prereq.ready.cta.open")
            //% "Done"
            doneText: qsTrId("liveCaptions.prereq.ready.cta.done")
            // The reason is a whole sentence that already says what failed.
            //% "%1 Try again, or manage the models in Settings."
            failureFormat: qsTrId("liveCaptions.prereq.error.failed")
            failureColor: SystemColorToken.orange
            //% "Try Again"
            retryText: qsTrId("liveCaptions.prereq.cta.retry")
            //% "Manage in Settings"
            manageText: qsTrId("liveCaptions.prereq.cta.manageInSettings")
            onDoneClicked: prereq.closeWindow()
        }

        // The microphone: the system settings, or not now.
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: prereq.context === LiveCaptionsPrereqWindowViewModel.MicPermissionRequired
            spacing: 12
            CorvaneButton {
                width: Math.max(implicitWidth, 200)
                //% "Open Sound Settings"
                text: qsTrId("liveCaptions.prereq.micPermission.cta.openSettings")
                onClicked: prereq.viewModel.openSystemSettingsForMicrophone()
            }
            CorvaneButton {
                variant: CorvaneButton.Secondary
                text: qsTrId("liveCaptions.prereq.cta.cancel")
                onClicked: prereq.closeWindow()
            }
        }

        CorvaneButton {
            objectName: "unsupportedCloseButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.max(implicitWidth, 120)
            visible: prereq.context === LiveCaptionsPrereqWindowViewModel.UnsupportedHost
            variant: CorvaneButton.Secondary
            text: qsTrId("liveCaptions.prereq.cta.cancel")
            onClicked: prereq.closeWindow()
        }
    }
}
