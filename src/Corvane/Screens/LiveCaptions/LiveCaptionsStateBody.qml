import QtQuick
import QtQuick.Controls
import Corvane.DesignSystem
import Corvane.Screens

// What the panel shows while it has no captions to show, as one card: a
// 64-point glyph tile, the serif title and a line that explains it, 18
// apart, padded 26 at the sides and 20 below. The missing model (named
// without the "openai_whisper-" prefix, with its download size where it is
// known) offers Install where the app can install it; a computer that
// cannot run captions says so; loading says the streaming model is being
// loaded; once running, the card says it listens and to which device.
Column {
    id: card

    required property LiveCaptionsWindowViewModel viewModel
    property bool loading: false
    property bool blocked: false

    enum Kind { MissingModel, UnsupportedHost, Loading, Idle }

    readonly property int kind: card.loading ? LiveCaptionsStateBody.Loading
                                : !card.blocked ? LiveCaptionsStateBody.Idle
                                : card.viewModel.statusReason === LiveCaptionsWindowViewModel.MissingModel
                                  ? LiveCaptionsStateBody.MissingModel : LiveCaptionsStateBody.UnsupportedHost
    readonly property string variantID: card.viewModel.missingVariantID
    // The download size of the two models live captions offer; none for the others.
    readonly property string sizeLabel: card.variantID === "openai_whisper-small.en" ? "~217 MB"
                                        : card.variantID === "openai_whisper-medium.en" ? "~1.5 GB" : ""

    spacing: 18
    leftPadding: 26
    rightPadding: 26
    bottomPadding: 20

    // The glyph tile.
    Rectangle {
        objectName: "stateTile"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 64
        height: 64
        radius: 14
        color: StudioPalette.surface
        border.width: 1
        border.color: StudioPalette.border
        Accessible.ignored: true
        StudioSymbol {
            objectName: "stateGlyph"
            anchors.centerIn: parent
            size: card.kind === LiveCaptionsStateBody.Loading ? 28 : 30
            color: StudioPalette.textFaint
            name: ["arrow.down.circle", "macbook", "waveform.badge.magnifyingglass", "captions.bubble"][card.kind]
        }
    }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        width: card.width - card.leftPadding - card.rightPadding
        spacing: card.kind === LiveCaptionsStateBody.Loading ? 8 : 6
        Accessible.role: Accessible.StaticText
        Accessible.name: stateText.text + ". " + stateExplanation.text

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 4
            StudioText {
                id: stateText
                objectName: "stateText"
                width: Math.min(implicitWidth, card.width - card.leftPadding - card.rightPadding
                                - (ellipsis.visible ? ellipsis.width + 4 : 0))
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font: StudioFont.serif(22)
                tracking: -0.4
                color: StudioPalette.text
                text: [
                    //% "Live captions need a model"
                    qsTrId("liveCaptions.missingModel.title"),
                    //% "Live captions can't run on this computer"
                    qsTrId("liveCaptions.unsupportedHost.title"),
                    //% "Loading the streaming model"
                    qsTrId("liveCaptions.loading.streamingModel"),
                    card.viewModel.isPaused
                    //% "Paused"
                    ? qsTrId("liveCaptions.body.paused")
                    //% "Listening"
                    : qsTrId("liveCaptions.idle.title")
                ][card.kind]
            }
            AnimatedEllipsis {
                id: ellipsis
                anchors.baseline: stateText.baseline
                visible: card.kind === LiveCaptionsStateBody.Loading
                dotSize: 5
                spacing: 4
                color: StudioPalette.text
            }
        }

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            AnimatedEllipsis {
                anchors.verticalCenter: parent.verticalCenter
                visible: card.kind === LiveCaptionsStateBody.Idle && !card.viewModel.isPaused
                dotSize: 4
                spacing: 4
                color: StudioPalette.textDim
            }
            BusyIndicator {
                anchors.verticalCenter: parent.verticalCenter
                visible: card.kind === LiveCaptionsStateBody.Loading
                running: visible
                implicitWidth: 16
                implicitHeight: 16
            }
            StudioText {
                id: stateExplanation
                objectName: "stateExplanation"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, card.width - card.leftPadding - card.rightPadding - 30)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font: StudioFont.sans(12.5)
                color: StudioPalette.textDim
                text: [
                    //% "Captions are made on this computer by the %1 streaming model (%2). Install it once to start."
                    qsTrId("liveCaptions.missingModel.body.format")
                        .arg(card.variantID.replace(/openai_whisper-/g, "")).arg(card.sizeLabel).replace(" ()", ""),
                    //% "The on-device speech engine that live captions use needs a faster processor."
                    qsTrId("liveCaptions.unsupportedHost.body"),
                    //% "Getting ready to caption what is said."
                    qsTrId("liveCaptions.loading.subtitle"),
                    card.viewModel.inputDeviceName.length > 0
                    //% "Captions appear as %1 hears speech."
                    ? qsTrId("liveCaptions.idle.subtitle.format").arg(card.viewModel.inputDeviceName)
                    //% "Captions appear as people speak."
                    : qsTrId("liveCaptions.idle.subtitle.noDevice")
                ][card.kind]
            }
        }
    }

    CorvaneButton {
        objectName: "installModelButton"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: card.kind === LiveCaptionsStateBody.MissingModel && card.viewModel.canInstallModel
        //% "Install"
        text: qsTrId("liveCaptions.missingModel.cta")
        onClicked: card.viewModel.installModel()
    }
}
