import QtQuick
import QtQuick.Controls
import Corvane.DesignSystem

// A confirmation before the AI tabs replace content or spend money: a
// message, Cancel (only closes) and a destructive confirming button.
StudioSheet {
    id: dialog

    property string message
    property string confirmText

    signal confirmed

    width: 380

    background: Rectangle {
        radius: StudioMetrics.radiusCard
        color: SystemColorToken.controlBackground
        border.color: StudioPalette.border
    }
    StudioText {
        objectName: "confirmMessage"
        width: parent.width
        wrapMode: Text.Wrap
        font: StudioFont.sans(13)
        color: StudioPalette.text
        text: dialog.message
    }
    footer: Row {
        spacing: 8
        padding: 12
        CorvaneButton {
            objectName: "cancelButton"
            variant: CorvaneButton.Secondary
            //% "Cancel"
            text: qsTrId("common.cancel")
            onClicked: dialog.reject()
        }
        CorvaneButton {
            objectName: "confirmButton"
            variant: CorvaneButton.Destructive
            text: dialog.confirmText
            onClicked: {
                dialog.close();
                dialog.confirmed();
            }
        }
    }
}
