pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Corvane.DesignSystem
import Corvane.Screens

// The install flow of a prerequisite window's missing streaming model, by
// the view model's state: the install button (disabled until the catalog
// names the model), the download's progress with its cancel button, the
// installed model with Start and Done, or the failure with retry and the
// way to the model settings. The window names the texts.
Column {
    id: area

    required property StreamingModelPrereqViewModel viewModel
    required property string installText
    // "%1" is the whole percentage done; "%1" in failureFormat the reason.
    required property string progressFormat
    required property string cancelText
    required property string readyText
    required property string startText
    required property string doneText
    required property string failureFormat
    required property string retryText
    required property string manageText
    property color failureColor: StudioPalette.red

    readonly property int installState: area.viewModel.installState

    // The user is done with the window after installing.
    signal doneClicked()

    spacing: 12

    CorvaneButton {
        objectName: "installButton"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.max(implicitWidth, 200)
        visible: area.installState === StreamingModelPrereqViewModel.Idle
        enabled: area.viewModel.canInstall
        text: area.installText
        onClicked: area.viewModel.install()
    }

    ProgressBar {
        objectName: "downloadProgress"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 260
        visible: area.installState === StreamingModelPrereqViewModel.Downloading
        from: 0
        to: 1
        value: area.viewModel.progress
    }
    StudioText {
        objectName: "progressText"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: area.installState === StreamingModelPrereqViewModel.Downloading
        font: StudioFont.mono(12)
        color: StudioPalette.textDim
        text: area.progressFormat.arg(area.viewModel.progressPercent)
    }
    CorvaneButton {
        objectName: "cancelDownloadButton"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: area.installState === StreamingModelPrereqViewModel.Downloading
        variant: CorvaneButton.Secondary
        text: area.cancelText
        onClicked: area.viewModel.cancel()
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        visible: area.installState === StreamingModelPrereqViewModel.Ready
        spacing: 8
        StudioSymbol {
            anchors.verticalCenter: parent.verticalCenter
            name: "checkmark.circle.fill"
            size: 14
            color: StudioPalette.green
        }
        StudioText {
            objectName: "readyText"
            font: StudioFont.sans(13)
            color: StudioPalette.textDim
            text: area.readyText
        }
    }
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        visible: area.installState === StreamingModelPrereqViewModel.Ready
        spacing: 12
        CorvaneButton {
            objectName: "startButton"
            width: Math.max(implicitWidth, 200)
            text: area.startText
            onClicked: area.viewModel.proceedToFeature()
        }
        CorvaneButton {
            objectName: "doneButton"
            variant: CorvaneButton.Secondary
            text: area.doneText
            onClicked: area.doneClicked()
        }
    }

    StudioText {
        objectName: "failureText"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, 320)
        visible: area.installState === StreamingModelPrereqViewModel.Failed
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        font: StudioFont.sans(12.5)
        color: area.failureColor
        text: area.failureFormat.arg(area.viewModel.failureReason)
    }
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        visible: area.installState === StreamingModelPrereqViewModel.Failed
        spacing: 12
        CorvaneButton {
            objectName: "retryButton"
            text: area.retryText
            onClicked: area.viewModel.retry()
        }
        CorvaneButton {
            objectName: "manageInSettingsButton"
            variant: CorvaneButton.Secondary
            text: area.manageText
            onClicked: area.viewModel.manageInSettings()
        }
    }
}
