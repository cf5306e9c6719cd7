import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem

// The confirmation before a rule is deleted: a title, a message that does
// not name the rule, Cancel and Delete. Escape and a click outside cancel.
StudioSheet {
    id: dialog

    property bool shown: false
    property string message
    signal cancelRequested
    signal deleteRequested

    objectName: "deleteRuleConfirmation"
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    visible: dialog.shown
    onRejected: dialog.cancelRequested()

    ColumnLayout {
        spacing: 16
        Label {
            Layout.preferredWidth: 360
            wrapMode: Text.WordWrap
            text: dialog.message
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Item {
                Layout.fillWidth: true
            }
            CorvaneButton {
                objectName: "deleteRuleCancel"
                variant: CorvaneButton.Secondary
                text: qsTrId("common.cancel")
                onClicked: dialog.cancelRequested()
            }
            CorvaneButton {
                objectName: "deleteRuleConfirm"
                variant: CorvaneButton.Destructive
                text: qsTrId("common.delete")
                onClicked: dialog.deleteRequested()
            }
        }
    }
}
