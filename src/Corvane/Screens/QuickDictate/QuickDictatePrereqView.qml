pragma ComponentBehavior: Bound

import QtQuick
import Corvane.DesignSystem
import Corvane.Screens

// The quick-dictate prerequisite window: one pane for what the launcher found
// missing — the microphone to allow, the streaming model to download (with
// progress, failure and retry, then on to quick dictate), a computer that
// cannot run the preview engine, or a cloud dictation engine, with which
// quick dictate can go on without its live preview; or, when the check itself
// failed (the speech models could not be read), what went wrong. Closing the window is
// closing the view model (a running download is cancelled).
Rectangle {
    id: prereq

    required property QuickDictatePrereqWindowViewModel viewModel

    readonly property int context: prereq.viewModel.context
    readonly property bool isMissingModel: prereq.context === QuickDictatePrereqWindowViewModel.MissingModel
    readonly property bool isMicrophone: prereq.context === QuickDictatePrereqWindowViewModel.MicPermissionRequired
    readonly property bool isCloud: prereq.context === QuickDictatePrereqWindowViewModel.CloudPreviewUnavailable
    readonly property bool isUnsupportedHost: prereq.context === QuickDictatePrereqWindowViewModel.UnsupportedHost
    readonly property bool isFailed: prereq.context === QuickDictatePrereqWindowViewModel.Failed

    function closeWindow() {
        if (prereq.Window.window)
            prereq.Window.window.close()
    }

    implicitWidth: 480
    implicitHeight: 360
    color: StudioPalette.background
    focus: true

    // Return starts quick dictate once the model is installed.
    Keys.onReturnPressed: prereq.startIfReady()
    Keys.onEnterPressed: prereq.startIfReady()
    function startIfReady() {
        if (prereq.viewModel.installState === StreamingModelPrereqViewModel.Ready)
            prereq.viewModel.proceedToFeature()
    }

    Component.onCompleted: prereq.viewModel.loadCatalogEntry()

    Column {
        id: pane
        anchors.centerIn: parent
        width: parent.width - 64
        spacing: 22

        PrereqBadge {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: prereq.isMissingModel ? "arrow.down.circle"
                  : prereq.isMicrophone ? "mic.slash"
                  : prereq.isCloud ? "cloud"
                  : prereq.isFailed ? "exclamationmark.triangle"
                  : "laptopcomputer"
        }

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            width: prereq.isMissingModel ? pane.width : Math.min(pane.width, 340)
            spacing: 8
            StudioText {
                objectName: "prereqTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font: StudioFont.serif(22)
                tracking: -0.2
                text: prereq.isMissingModel
                      //% "Download the dictation preview model"
                      ? qsTrId("quickDictate.prereq.missingModel.title")
                      : prereq.isMicrophone
                        //% "Allow microphone access"
                        ? qsTrId("quickDictate.prereq.micPermission.title")
                        : prereq.isCloud
                          //% "No live preview with cloud dictation"
                          ? qsTrId("quickDictate.prereq.cloudPreviewUnavailable.title")
                          : prereq.isFailed
                            //% "Quick Dictate could not start"
                            ? qsTrId("quickDictate.prereq.failed.title")
                            //% "Live preview needs a newer computer"
                            : qsTrId("quickDictate.prereq.unsupportedHost.title")
            }
            StudioText {
                objectName: "prereqBody"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font: StudioFont.sans(13)
                color: StudioPalette.textDim
                text: prereq.isMissingModel
                      ? (prereq.viewModel.sizeLabel.length > 0
                         //% "Quick Dictate shows your words as you speak with the %1 model (%2). Download it once to start."
                         ? qsTrId("quickDictate.prereq.missingModel.body").arg(prereq.viewModel.variantDisplayName)
                           .arg(prereq.viewModel.sizeLabel)
                         //% "Quick Dictate shows your words as you speak with the %1 model. Download it once to start."
                         : qsTrId("quickDictate.prereq.missingModel.body.noSize")
                           .arg(prereq.viewModel.variantDisplayName))
                      : prereq.isMicrophone
                        //% "Corvane needs the microphone to hear what you dictate. Allow it in the system settings, then open Quick Dictate again."
                        ? qsTrId("quickDictate.prereq.micPermission.body")
                        : prereq.isCloud
                          //% "%1 transcribes your dictation once you have finished, so Quick Dictate cannot show your words as you speak. You can dictate without the preview."
                          ? qsTrId("quickDictate.prereq.cloudPreviewUnavailable.body")
                            .arg(prereq.viewModel.cloudProviderDisplayName)
                          : prereq.isFailed
                            //% "The speech models could not be read: %1"
                            ? qsTrId("quickDictate.prereq.failed.body").arg(prereq.viewModel.failure)
                            //% "This computer cannot run the on-device speech engine that shows your words as you speak."
                            : qsTrId("quickDictate.prereq.unsupportedHost.body")
            }
        }

        // The missing model: install, progress, ready or failed.
        StreamingModelInstallArea {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: prereq.isMissingModel
            viewModel: prereq.viewModel
            //% "Download"
            installText: qsTrId("quickDictate.prereq.missingModel.cta.install")
            //% "Downloading… %1%"
            progressFormat: qsTrId("quickDictate.prereq.missingModel.progress.downloading")
            //% "Cancel"
            cancelText: qsTrId("quickDictate.prereq.cta.cancel")
            //% "The model is installed."
            readyText: qsTrId("quickDictate.prereq.ready.confirmation")
            //% "Start Quick Dictate"
            startText: qsTrId("quickDictate.prereq.ready.cta.start")
            //% "Done"
            doneText: qsTrId("quickDictate.prereq.ready.cta.done")
            //% "The download failed: %1"
            failureFormat: qsTrId("quickDictate.prereq.missingModel.error.failed")
            //% "Try Again"
            retryText: qsTrId("quickDictate.prereq.missingModel.cta.retry")
            //% "Manage in Settings"
            manageText: qsTrId("quickDictate.prereq.missingModel.cta.manageInSettings")
            failureColor: SystemColorToken.orange
            onDoneClicked: prereq.closeWindow()
        }

        // The microphone: the system settings, or not now.
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: prereq.isMicrophone
            spacing: 12
            CorvaneButton {
                objectName: "openSettingsButton"
                width: Math.max(implicitWidth, 200)
                //% "Open Sound Settings"
                text: qsTrId("quickDictate.prereq.micPermission.cta.openSettings")
                onClicked: prereq.viewModel.openSystemSettingsForMicrophone()
            }
            CorvaneButton {
                variant: CorvaneButton.Secondary
                text: qsTrId("quickDictate.prereq.cta.cancel")
                onClicked: prereq.closeWindow()
            }
        }

        // A cloud engine: on without the preview, or not now.
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: prereq.isCloud
            spacing: 12
            CorvaneButton {
                objectName: "continueButton"
                width: Math.max(implicitWidth, 180)
                //% "Continue Without Preview"
                text: qsTrId("quickDictate.prereq.cloudPreviewUnavailable.cta.continue")
                onClicked: prereq.viewModel.continueWithoutPreview()
            }
            CorvaneButton {
                variant: CorvaneButton.Secondary
                text: qsTrId("quickDictate.prereq.cta.cancel")
                onClicked: prereq.closeWindow()
            }
        }

        CorvaneButton {
            objectName: "unsupportedCloseButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.max(implicitWidth, 120)
            visible: prereq.isUnsupportedHost || prereq.isFailed
            variant: CorvaneButton.Secondary
            text: qsTrId("quickDictate.prereq.cta.cancel")
            onClicked: prereq.closeWindow()
        }
    }
}
