import QtQuick
import QtQuick.Templates as T
import Corvane.DesignSystem

// An empty place in the design-system look (screens drawn in the studio
// palette): a symbol in textFaint (40 for hero, 24 for compact), the serif
// title, the subtitle at most 360 wide and an optional accent call to action
// (`ctaLabel`; `ctaTriggered` when pressed). Spacing 10, padding 24; centred
// in the space it is given. EmptyState is the same in the desktop's look.
Item {
    id: state

    enum IconStyle { Hero, Compact }

    property string systemImage
    property string title
    property string subtitle
    property string ctaLabel
    property int iconStyle: StudioEmptyState.Hero

    signal ctaTriggered

    implicitWidth: column.implicitWidth + 48
    implicitHeight: column.implicitHeight + 48
    Accessible.role: Accessible.StaticText
    Accessible.name: title + "\n" + subtitle + (ctaLabel.length > 0 ? "\n" + ctaLabel : "")

    Column {
        id: column
        anchors.centerIn: parent
        spacing: 10

        StudioSymbol {
            objectName: "emptyStateSymbol"
            anchors.horizontalCenter: parent.horizontalCenter
            name: state.systemImage
            size: state.iconStyle === StudioEmptyState.Hero ? 40 : 24
            color: StudioPalette.textFaint
        }
        StudioText {
            anchors.horizontalCenter: parent.horizontalCenter
            horizontalAlignment: Text.AlignHCenter
            text: state.title
            font: StudioFont.serif(18)
            tracking: -0.3
            lineHeightMultiple: 1.2
            color: StudioPalette.text
        }
        StudioText {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, 360)
            horizontalAlignment: Text.AlignHCenter
            text: state.subtitle
            font: StudioFont.sans(13)
            tracking: -0.05
            lineHeightMultiple: 1.5
            color: StudioPalette.textDim
            wrapMode: Text.Wrap
        }
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: state.ctaLabel.length > 0
            width: cta.implicitWidth
            height: cta.implicitHeight + 10

            T.AbstractButton {
                id: cta
                objectName: "emptyStateCta"
                anchors.bottom: parent.bottom
                implicitWidth: implicitContentWidth + 28
                implicitHeight: implicitContentHeight + 16
                leftPadding: 14
                rightPadding: 14
                topPadding: 8
                bottomPadding: 8
                text: state.ctaLabel
                font.pixelSize: 12
                font.weight: Font.DemiBold
                onClicked: state.ctaTriggered()

                contentItem: Text {
                    text: cta.text
                    font: cta.font
                    color: StudioPalette.background
                    textFormat: Text.PlainText
                }
                background: Rectangle {
                    radius: StudioMetrics.radiusSmall
                    color: StudioPalette.accent
                }
            }
        }
    }
}
