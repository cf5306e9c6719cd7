import QtQuick
import Corvane.DesignSystem

// An empty place in the desktop's own look (for the screens and panes drawn
// in the system's colours, not the studio palette): a symbol at 48 in a
// light weight and the secondary colour, or one of the illustrations
// (120 × 120), then the title in the title style, the subtitle in the body
// style and the secondary colour, and an optional primary button 8 further
// down (`ctaLabel`; `ctaTriggered` when pressed). Spacing 12, padding 20 at
// the sides and 32 above and below; centred in the space it is given; read
// as one element. Disabling it disables its button.
Item {
    id: state

    property string systemImage
    // An illustration kind (CorvaneEmptyStateIllustration), or -1 for the symbol.
    property int illustration: -1
    property string title
    property string subtitle
    property string ctaLabel

    signal ctaTriggered

    implicitWidth: column.implicitWidth + 40
    implicitHeight: column.implicitHeight + 64
    Accessible.role: Accessible.StaticText
    Accessible.name: title + "\n" + subtitle + (ctaLabel.length > 0 ? "\n" + ctaLabel : "")

    Column {
        id: column
        anchors.centerIn: parent
        spacing: 12

        StudioSymbol {
            objectName: "emptyStateSymbol"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: state.illustration < 0
            name: state.systemImage
            size: 48
            weight: StudioSymbol.Light
            color: SystemColorToken.secondary
        }
        CorvaneEmptyStateIllustration {
            objectName: "emptyStateIllustration"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: state.illustration >= 0
            kind: Math.max(0, state.illustration)
        }
        StudioText {
            objectName: "emptyStateTitle"
            width: Math.min(implicitWidth, Math.max(0, state.width - 40))
            anchors.horizontalCenter: parent.horizontalCenter
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: state.title
            // The desktop's title style.
            font: StudioFont.sans(22)
            color: SystemColorToken.primary
        }
        StudioText {
            objectName: "emptyStateSubtitle"
            width: Math.min(implicitWidth, Math.max(0, state.width - 40))
            anchors.horizontalCenter: parent.horizontalCenter
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: state.subtitle
            font: StudioFont.sans(13)
            color: SystemColorToken.secondary
        }
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: state.ctaLabel.length > 0
            width: cta.implicitWidth
            height: cta.implicitHeight + 8

            CorvaneButton {
                id: cta
                objectName: "emptyStateCta"
                anchors.bottom: parent.bottom
                variant: CorvaneButton.Primary
                text: state.ctaLabel
                onClicked: state.ctaTriggered()
            }
        }
    }
}
