pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The banner for a summary that failed because the transcript's own local
// server did not answer: what went wrong, the server's address and how to
// start it, then the remedies (copy "ollama serve" for an Ollama server, and
// go back to the default provider and run again). Its host shows it only
// while the hint says so.
Rectangle {
    id: banner

    required property TranscriptSummaryViewModel vm

    objectName: "localRecoveryHint"
    implicitHeight: column.implicitHeight + 24
    radius: 8
    color: StudioPalette.surfaceHi
    border.width: 1
    border.color: StudioPalette.border

    ColumnLayout {
        id: column
        x: 12
        y: 12
        width: banner.width - 24
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            StudioSymbol {
                name: "exclamationmark.triangle"
                size: 15
                color: SystemColorToken.primary
            }
            StudioText {
                objectName: "localRecoveryTitle"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                font: StudioFont.sans(15, Font.DemiBold)
                color: SystemColorToken.primary
                //% "The local model server is not answering"
                text: qsTrId("transcript.summary.localRecovery.title")
            }
        }
        StudioText {
            objectName: "localRecoveryBody"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            font: StudioFont.sans(13)
            color: SystemColorToken.secondary
            text: banner.vm.recovery.message
        }
        RowLayout {
            spacing: 8
            CorvaneButton {
                objectName: "copyServeCommandButton"
                visible: banner.vm.recovery.canCopyServeCommand
                variant: CorvaneButton.Secondary
                systemImage: "doc.on.doc"
                //% "Copy “ollama serve”"
                text: qsTrId("transcript.summary.localRecovery.copyServeCommand")
                onClicked: banner.vm.recovery.copyServeCommand()
            }
            CorvaneButton {
                objectName: "useDefaultProviderButton"
                systemImage: "sparkles"
                text: banner.vm.recovery.fallbackLabel
                onClicked: banner.vm.clearProviderOverride()
            }
        }
    }
}
