import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Corvane.DesignSystem

// The one confirmation before something is deleted or discarded: a title,
// a message that names what is affected, Cancel and the destructive action
// (red). Escape, Cancel and a click outside cancel; the destructive button is
// never the default: the keyboard focus starts on Cancel and Return does
// nothing until a button is chosen. `confirmed` follows the destructive
// button (the sheet closes right after), `cancelled` every other way out.
// Call sites name the two buttons and the message through `cancelButton`,
// `actionButton` and `messageItem` where tests or automation reach them.
StudioSheet {
    id: dialog

    property string message
    //% "Delete"
    property string actionText: qsTrId("common.delete")
    property alias cancelButton: cancel
    property alias actionButton: action
    property alias messageItem: messageText
    // Items below the message, such as the list of what is affected.
    property alias details: detailsColumn.data

    signal confirmed
    signal cancelled

    width: 400
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    onOpened: cancel.forceActiveFocus()
    onRejected: dialog.cancelled()

    // The message sits in a layout: a wrapped text read straight as the
    // dialog's content re-wraps while the dialog asks its height.
    contentItem: ColumnLayout { // qmllint disable deferred-property-id
        spacing: 10

        StudioText {
            id: messageText
            objectName: "confirmMessage"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            font: StudioFont.sans(13)
            color: StudioPalette.text
            text: dialog.message
        }
        ColumnLayout {
            id: detailsColumn
            Layout.fillWidth: true
            visible: children.length > 0
            spacing: 10
        }
    }

    footer: Item {
        implicitHeight: buttons.implicitHeight + 20

        RowLayout {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.top: parent.top
            spacing: 8

            CorvaneButton {
                id: cancel
                objectName: "confirmationCancel"
                variant: CorvaneButton.Secondary
                //% "Cancel"
                text: qsTrId("common.cancel")
                onClicked: dialog.reject()
            }
            CorvaneButton {
                id: action
                objectName: "confirmationAction"
                variant: CorvaneButton.Destructive
                text: dialog.actionText
                onClicked: {
                    dialog.confirmed();
                    dialog.close();
                }
            }
        }
    }
}
