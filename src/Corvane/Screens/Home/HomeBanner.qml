import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem

// A notice at the top of Home's scrolling area: a symbol, a title, a line of
// explanation and at most one button. Read as one element: the title and the
// message, with the button's effect as the hint.
Rectangle {
    id: banner

    property string systemImage: "exclamationmark.triangle"
    property string title
    property string message
    property string actionLabel
    property color tint: StudioPalette.accent

    signal actionTriggered

    implicitHeight: row.implicitHeight + 24
    radius: StudioMetrics.radiusCard
    color: Qt.rgba(banner.tint.r, banner.tint.g, banner.tint.b, 0.10)
    border.width: StudioMetrics.borderWidth
    border.color: Qt.rgba(banner.tint.r, banner.tint.g, banner.tint.b, 0.35)
    Accessible.role: Accessible.Grouping
    Accessible.name: banner.title + ". " + banner.message

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 14
        anchors.rightMargin: 12
        spacing: 12

        StudioSymbol {
            name: banner.systemImage
            size: 18
            color: banner.tint
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            StudioText {
                Layout.fillWidth: true
                text: banner.title
                font: StudioFont.sans(13, Font.DemiBold)
                color: StudioPalette.text
                elide: Text.ElideRight
            }
            StudioText {
                Layout.fillWidth: true
                text: banner.message
                font: StudioFont.sans(12)
                color: StudioPalette.textDim
                wrapMode: Text.WordWrap
            }
        }
        CorvaneButton {
            visible: banner.actionLabel.length > 0
            variant: CorvaneButton.Secondary
            text: banner.actionLabel
            onClicked: banner.actionTriggered()
        }
    }
}
