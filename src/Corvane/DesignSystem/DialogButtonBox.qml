import QtQuick
import QtQuick.Templates as T
import Corvane.DesignSystem

// The buttons at the foot of a dialog: the style's buttons in a row at the
// trailing edge, 20 in from the dialog's edges.
T.DialogButtonBox {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    spacing: 8
    padding: 20
    topPadding: 0
    // The linter does not know the type of this property (Qt::Alignment).
    alignment: Qt.AlignRight // qmllint disable

    delegate: Button {}

    contentItem: ListView {
        implicitWidth: contentWidth
        model: control.contentModel
        spacing: control.spacing
        orientation: ListView.Horizontal
        boundsBehavior: Flickable.StopAtBounds
        snapMode: ListView.SnapToItem
    }

    background: Item {}
}
