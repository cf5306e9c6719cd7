import QtQuick
import Corvane.DesignSystem

// The confirmation before a rule is deleted: the design system's
// confirmation, shown while the pane's view model asks for it. Escape, a
// click outside and Cancel ask to cancel; Delete asks to delete.
StudioConfirmation {
    id: dialog

    property bool shown: false
    signal cancelRequested
    signal deleteRequested

    objectName: "deleteRuleConfirmation"
    visible: dialog.shown
    cancelButton.objectName: "deleteRuleCancel"
    actionButton.objectName: "deleteRuleConfirm"
    onCancelled: dialog.cancelRequested()
    onConfirmed: dialog.deleteRequested()
}
