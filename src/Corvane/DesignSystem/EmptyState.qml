import QtQuick
import Corvane.DesignSystem

// An empty place in the desktop's own look: a symbol (48, light, secondary)
// or an illustration, a title, a subtitle and an optional primary button
// (`ctaLabel`; `ctaTriggered` when pressed). Padding 20 at the sides, 32
// above and below; centred in the space it is given.
Item {
    id: state

    property string systemImage
    // An illustration kind, or -1 for the symbol.
    property int illustration: -1
    property string title
    property string subtitle
    property string ctaLabel

    signal ctaTriggered

    // As wide as the unwrapped title (a long subtitle wraps at 400); the
    // texts fill the column, so the column's own implicit width cannot say.
    readonly property real naturalWidth: Math.max(titleText.implicitWidth, Math.min(subtitleText.implicitWidth, 400),
                                                  cta.implicitWidth, 48)

    implicitWidth: naturalWidth + 40
    implicitHeight: column.implicitHeight + 64
    Accessible.role: Accessible.StaticText
    Accessible.name: title + "\n" + subtitle + (ctaLabel.length > 0 ? "\n" + ctaLabel : "")

    Column {
        id: column
        anchors.centerIn: parent
        width: Math.max(0, Math.min(state.naturalWidth, state.width - 40))
        spacing: 12

        StudioSymbol {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: state.illustration < 0
            name: state.systemImage
            size: 48
            weight: StudioSymbol.Light
            color: SystemColorToken.secondary
        }
        CorvaneEmptyStateIllustration {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: state.illustration >= 0
            kind: Math.max(0, state.illustration)
        }
        Text {
            id: titleText
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: state.title
            font.pixelSize: 22
            color: SystemColorToken.primary
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Text {
            id: subtitleText
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: state.subtitle
            font.pixelSize: 13
            color: SystemColorToken.secondary
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Item {
            visible: state.ctaLabel.length > 0
            width: parent.width
            height: cta.implicitHeight + 8

            CorvaneButton {
                id: cta
                anchors.bottom: parent.bottom
                anchors.horizontalCenter: parent.horizontalCenter
                variant: CorvaneButton.Primary
                text: state.ctaLabel
                onClicked: state.ctaTriggered()
            }
        }
    }
}
