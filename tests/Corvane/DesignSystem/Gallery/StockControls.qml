import QtQuick
import QtQuick.Controls
import Corvane.DesignSystem

// The controls of QtQuick.Controls as screens declare them (drawn by the
// design system's style), and the design system's picker, in the
// application's window type, enabled and disabled, and inside an open
// dialog: the screenshot test reads their fills and texts in both schemes.
// The second column and the foot show the rest of the style for the eye: a
// button with the keyboard's focus ring, an open menu, a tool tip and a
// titled dialog with its standard buttons.
StudioWindow {
    width: 780
    height: 640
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

    Column {
        x: 470
        y: 20
        spacing: 10

        Row {
            spacing: 8
            ToolButton { text: "Tool" }
            ToolButton { text: "Checked"; checkable: true; checked: true }
            Button { text: "Primary"; highlighted: true }
            Button { text: "Flat"; flat: true }
        }
        Row {
            spacing: 12
            CheckBox { text: "Check"; checked: true }
            RadioButton { text: "Radio"; checked: true }
            Switch { text: "Switch"; checked: true }
        }
        Slider { width: 260; value: 0.4 }
        Row {
            spacing: 12
            SpinBox { value: 42 }
            BusyIndicator { running: true }
        }
        ProgressBar { width: 260; value: 0.6 }
        ProgressBar { width: 260; indeterminate: true }
        Label { text: "A label in the window's font" }
        TextArea { width: 260; placeholderText: "Notes (a text area)" }
        Frame {
            width: 260
            Label { text: "Inside a frame" }
        }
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

    Column {
        x: 20
        y: 340
        spacing: 24

        // Reached by Tab, as a keyboard user reaches it: the focus ring shows.
        Button {
            text: "Focused by Tab"
            Component.onCompleted: forceActiveFocus(Qt.TabFocusReason)
        }
        Label {
            id: pointed
            text: "Under the pointer"

            ToolTip {
                parent: pointed
                visible: true
                text: "A short explanation"
            }
        }
    }

    Menu {
        x: 220
        y: 340
        focus: false
        closePolicy: Popup.NoAutoClose
        Component.onCompleted: open()
        MenuItem { text: "Copy" }
        MenuItem { text: "Starred"; checkable: true; checked: true }
        MenuSeparator {}
        MenuItem { text: "Not now"; enabled: false }
    }

    Dialog {
        x: 470
        y: 400
        width: 290
        modal: false
        closePolicy: Popup.NoAutoClose
        title: "Rename Speaker"
        standardButtons: Dialog.Cancel | Dialog.Ok
        Component.onCompleted: open()
        TextField { width: parent.width; placeholderText: "Name" }
    }
}
