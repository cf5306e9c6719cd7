import QtQuick
import Corvane.DesignSystem

// A confirmation before the AI tabs replace content or spend money: the
// design system's confirmation, its buttons named as the tabs' tests know
// them.
StudioConfirmation {
    id: dialog

    property alias confirmText: dialog.actionText

    cancelButton.objectName: "cancelButton"
    actionButton.objectName: "confirmButton"
}
