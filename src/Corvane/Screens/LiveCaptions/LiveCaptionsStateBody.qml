import QtQuick
import QtQuick.Controls
import Corvane.DesignSystem
import Corvane.Screens

// What the panel shows while it has no captions to show: starting, why
// captions cannot run (the missing model, with Install where the app can
// install it; a computer that cannot run them), paused, or listening.
Column {
    id: state

    required property LiveCaptionsWindowViewModel viewModel
    property bool loading: false
    property bool blocked: false
    readonly property bool missingModel: state.blocked
                                         && state.viewModel.statusReason === LiveCaptionsWindowViewModel.MissingModel

    spacing: 10

    BusyIndicator {
        anchors.horizontalCenter: parent.horizontalCenter
        visible: state.loading
        running: state.loading
    }
    StudioSymbol {
        anchors.horizontalCenter: parent.horizontalCenter
        visible: !state.loading && state.viewModel.failureMessage.length === 0
        size: 28
        color: StudioPalette.textFaint
        name: state.blocked ? (state.missingModel ? "arrow.down.circle" : "laptopcomputer") : "captions.bubble"
    }
    StudioText {
        objectName: "stateText"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        font: StudioFont.serif(20)
        color: StudioPalette.text
        text: state.loading
              //% "Starting captions…"
              ? qsTrId("liveCaptions.body.loading")
              : state.blocked
                ? (state.missingModel
                   //% "The live captions model is not installed."
                   ? qsTrId("liveCaptions.body.missingModel")
                   //% "This computer cannot run live captions."
                   : qsTrId("liveCaptions.body.unsupportedHost"))
                : state.viewModel.failureMessage.length > 0 ? ""
                : state.viewModel.isPaused
                  //% "Paused"
                  ? qsTrId("liveCaptions.body.paused")
                  //% "Listening… captions appear as people speak."
                  : qsTrId("liveCaptions.body.idle")
        visible: text.length > 0
    }
    StudioText {
        objectName: "missingModelBody"
        width: parent.width
        visible: state.missingModel
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        font: StudioFont.sans(13)
        color: StudioPalette.textDim
        //% "Captions are made on this computer by the %1 streaming model. Install it once to start."
        text: qsTrId("liveCaptions.missingModel.body").arg(state.viewModel.missingVariantID)
    }
    CorvaneButton {
        objectName: "installModelButton"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: state.missingModel && state.viewModel.canInstallModel
        //% "Install"
        text: qsTrId("liveCaptions.missingModel.cta")
        onClicked: state.viewModel.installModel()
    }
}
