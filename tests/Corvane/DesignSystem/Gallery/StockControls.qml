import QtQuick
import QtQuick.Controls
import Corvane.DesignSystem

// The stock controls screens still use, and the design system's picker that
// stands in for the stock combo box, in the application's window type,
// enabled and disabled, and inside an open dialog: the screenshot test reads
// their fills and texts in both schemes.
StudioWindow {
    width: 520
    height: 400
    visible: true
    title: "Stock controls"

    Column {
        x: 20
        y: 20
        spacing: 12

        Row {
            spacing: 12
            Button { objectName: "stockButton"; text: "Restore Everything" }
            Button { objectName: "stockButtonDisabled"; text: "Restore Everything"; enabled: false }
        }
        Row {
            spacing: 12
            ComboBox { objectName: "stockCombo"; width: 200; model: ["gpt-4o-mini-long-name"] }
            ComboBox { objectName: "stockComboDisabled"; width: 200; model: ["gpt-4o-mini-long-name"]; enabled: false }
        }
        Row {
            spacing: 12
            StudioPicker { objectName: "picker"; width: 200; model: ["gpt-4o-mini-long-name"] }
            StudioPicker { objectName: "pickerDisabled"; width: 200; model: ["gpt-4o-mini-long-name"]; enabled: false }
        }
        TextField { objectName: "stockField"; width: 200; text: "Typed text here" }
    }

    Dialog {
        objectName: "stockDialog"
        x: 20
        y: 240
        width: 300
        modal: false
        closePolicy: Popup.NoAutoClose
        contentItem: Button { objectName: "dialogButton"; text: "Show in Folder Now" }
    }
}
