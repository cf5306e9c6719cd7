import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem

// The content of a citation's popover, 360 wide and inset 12: the cited
// transcript's title with the similarity as a percentage badge, the snippet
// (at most 8 lines), and the button that opens the transcript (hidden when
// transcripts cannot be opened).
ColumnLayout {
    id: popover

    property string title
    property string percent
    property string snippet
    property bool canOpen: false

    signal open

    width: 360
    spacing: 8

    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 12
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        spacing: 8

        StudioText {
            objectName: "citationTitle"
            Layout.fillWidth: true
            font: StudioFont.sans(13, Font.DemiBold)
            color: SystemColorToken.primary
            elide: Text.ElideRight
            text: popover.title
        }
        StudioText {
            objectName: "citationScore"
            leftPadding: 4
            rightPadding: 4
            topPadding: 2
            trailingPadding: 2
            font: StudioFont.mono(11)
            color: SystemColorToken.secondary
            text: popover.percent

            Rectangle {
                anchors.fill: parent
                z: -1
                radius: height / 2
                color: SystemColorToken.underPageBackground
            }
        }
    }
    Text {
        objectName: "citationSnippet"
        Layout.fillWidth: true
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        Layout.bottomMargin: openButton.visible ? 0 : 12
        font: StudioFont.sans(13)
        color: SystemColorToken.secondary
        wrapMode: Text.Wrap
        maximumLineCount: 8
        elide: Text.ElideRight
        textFormat: Text.PlainText
        text: popover.snippet
    }
    CorvaneButton {
        id: openButton
        objectName: "citationOpen"
        Layout.leftMargin: 12
        Layout.bottomMargin: 12
        visible: popover.canOpen
        variant: CorvaneButton.Primary
        //% "Open Transcript"
        text: qsTrId("vaultChat.citation.popover.open")
        systemImage: "arrow.up.right.square"
        onClicked: popover.open()
    }
}
