import QtQuick
import QtQuick.Templates as T
import Corvane.DesignSystem

// The buttons at the foot of a dialog: the style's buttons in a row at the
// trailing edge, 20 in from the dialog's edges. Whatever the desktop's
// habit, Cancel comes first and the accepting button last, in the accent, as
// the confirmations place them.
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

    // The linter cannot see these enums: the templates take them from the
    // platform's dialog helper, in C++ only.
    buttonLayout: T.DialogButtonBox.MacLayout // qmllint disable

    delegate: Button {
        highlighted: T.DialogButtonBox.buttonRole === T.DialogButtonBox.AcceptRole // qmllint disable
                     || T.DialogButtonBox.buttonRole === T.DialogButtonBox.YesRole // qmllint disable
    }

    contentItem: ListView {
        implicitWidth: contentWidth
        model: control.contentModel
        spacing: control.spacing
        orientation: ListView.Horizontal
        boundsBehavior: Flickable.StopAtBounds
        snapMode: ListView.SnapToItem
        // No highlight: the view's own (empty) one would glide after every
        // change of its size, keeping the window drawing frames.
        highlightFollowsCurrentItem: false
    }

    background: Item {}
}
