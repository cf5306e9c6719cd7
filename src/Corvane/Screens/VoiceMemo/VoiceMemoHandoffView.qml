import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem

// Shown while a stored memo is handed to the transcript screen.
Rectangle {
    color: StudioPalette.background

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 460)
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
            //% "Opening your transcript"
            text: qsTrId("voiceMemo.flow.handoff.title")
        }
        StudioText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: StudioFont.sans(13)
            color: StudioPalette.textDim
            //% "The memo is saved. Its transcript opens in a moment."
            text: qsTrId("voiceMemo.flow.handoff.subtitle")
        }
    }
}
