import QtQuick
import QtQuick.Controls
import Corvane.DesignSystem

// A running download: an 80-wide bar with the percentage under it (and the
// speed and time left once known), and the button that cancels it.
Row {
    id: indicator

    property real progress: 0
    property string transfer: ""
    signal cancelRequested

    spacing: 8

    Column {
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Rectangle {
            objectName: "progressBar"
            width: 80
            height: 4
            radius: 2
            color: StudioPalette.border
            Rectangle {
                width: 80 * Math.max(0, Math.min(1, indicator.progress))
                height: 4
                radius: 2
                color: StudioPalette.accent
                Behavior on width {
                    NumberAnimation {
                        duration: 120
                    }
                }
            }
        }
        StudioText {
            objectName: "progressText"
            anchors.right: parent.right
            text: StudioFormat.percent(indicator.progress)
            font: StudioFont.mono(11)
            color: StudioPalette.textDim
        }
        StudioText {
            objectName: "transferText"
            anchors.right: parent.right
            visible: indicator.transfer.length > 0
            text: indicator.transfer
            font: StudioFont.mono(11)
            color: StudioPalette.textDim
        }
    }

    AbstractButton {
        objectName: "cancelDownload"
        anchors.verticalCenter: parent.verticalCenter
        width: 18
        height: 18
        //% "Cancel download"
        Accessible.name: qsTrId("onboarding.modelPicker.row.cancel")
        background: Rectangle {
            radius: 9
            color: StudioPalette.surfaceHi
        }
        contentItem: StudioSymbol {
            name: "xmark"
            size: 9
            color: StudioPalette.textDim
        }
        onClicked: indicator.cancelRequested()
    }
}
