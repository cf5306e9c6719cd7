pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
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

    Column {
        id: pane
        anchors.centerIn: parent
        width: parent.width - 64
        spacing: 22

        // The glyph tile.
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            implicitWidth: 72
            implicitHeight: 72
            radius: 16
            color: StudioPalette.surface
            border.width: 1
            border.color: StudioPalette.border
            StudioSymbol {
                anchors.centerIn: parent
                size: 32
                color: StudioPalette.textDim
                name: prereq.context === LiveCaptionsPrereqWindowViewModel.MissingModel ? "arrow.down.circle"
                    : prereq.context === LiveCaptionsPrereqWindowViewModel.MicPermissionRequired ? "mic.slash"
                    : "laptopcomputer"
            }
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
        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: prereq.context === LiveCaptionsPrereqWindowViewModel.MissingModel
            spacing: 12

            CorvaneButton {
                objectName: "installButton"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.max(implicitWidth, 200)
                visible: prereq.installState === LiveCaptionsPrereqWindowViewModel.Idle
                enabled: prereq.viewModel.canInstall
                //% "Download"
                text: qsTrId("liveCaptions.prereq.cta.install")
                onClicked: prereq.viewModel.install()
            }

            ProgressBar {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 260
                visible: prereq.installState === LiveCaptionsPrereqWindowViewModel.Downloading
                from: 0
                to: 1
                value: prereq.viewModel.progress
            }
            StudioText {
                objectName: "progressText"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: prereq.installState === LiveCaptionsPrereqWindowViewModel.Downloading
                font: StudioFont.mono(12)
                color: StudioPalette.textDim
                //% "Downloading… %1%"
                text: qsTrId("liveCaptions.prereq.progress.downloading").arg(Math.trunc(prereq.viewModel.progress * 100))
            }
            CorvaneButton {
                objectName: "cancelDownloadButton"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: prereq.installState === LiveCaptionsPrereqWindowViewModel.Downloading
                variant: CorvaneButton.Secondary
                //% "Cancel"
                text: qsTrId("liveCaptions.prereq.cta.cancel")
                onClicked: prereq.viewModel.cancel()
            }

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: prereq.installState === LiveCaptionsPrereqWindowViewModel.Ready
                spacing: 8
                StudioSymbol {
                    name: "checkmark.circle.fill"
                    size: 14
                    color: StudioPalette.green
                }
                StudioText {
                    font: StudioFont.sans(13)
                    color: StudioPalette.textDim
                    //% "The model is installed."
                    text: qsTrId("liveCaptions.prereq.ready.confirmation")
                }
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: prereq.installState === LiveCaptionsPrereqWindowViewModel.Ready
                spacing: 12
                CorvaneButton {
                    objectName: "openCaptionsButton"
                    width: Math.max(implicitWidth, 200)
                    //% "Open Live Captions"
                    text: qsTrId("liveCaptions.prereq.ready.cta.open")
                    onClicked: prereq.viewModel.proceedToFeature()
                }
                CorvaneButton {
                    variant: CorvaneButton.Secondary
                    //% "Done"
                    text: qsTrId("liveCaptions.prereq.ready.cta.done")
                    onClicked: prereq.closeWindow()
                }
            }

            StudioText {
                objectName: "failureText"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, 320)
                visible: prereq.installState === LiveCaptionsPrereqWindowViewModel.Failed
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font: StudioFont.sans(12.5)
                color: StudioPalette.red
                //% "The download failed: %1"
                text: qsTrId("liveCaptions.prereq.error.failed").arg(prereq.viewModel.failureReason)
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: prereq.installState === LiveCaptionsPrereqWindowViewModel.Failed
                spacing: 12
                CorvaneButton {
                    objectName: "retryButton"
                    //% "Try Again"
                    text: qsTrId("liveCaptions.prereq.cta.retry")
                    onClicked: prereq.viewModel.retry()
                }
                CorvaneButton {
                    variant: CorvaneButton.Secondary
                    //% "Manage in Settings"
                    text: qsTrId("liveCaptions.prereq.cta.manageInSettings")
                    onClicked: prereq.viewModel.manageInSettings()
                }
            }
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
