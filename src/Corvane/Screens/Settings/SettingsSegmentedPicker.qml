pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem

// A settings row's segmented choice: one button per option ({value, text}),
// the current one drawn as the primary button. chosen(value) on a click;
// the owner writes the setting and hands the new value back as `current`.
// Each button is named "<objectName>_<value>" for tests.
RowLayout {
    id: picker

    property var options: []
    property string current
    property string label

    signal chosen(string value)

    spacing: 4
    Accessible.role: Accessible.PageTabList
    Accessible.name: picker.label

    Repeater {
        model: picker.options
        delegate: CorvaneButton {
            required property var modelData
            objectName: picker.objectName + "_" + modelData.value
            variant: picker.current === modelData.value ? CorvaneButton.Primary : CorvaneButton.Secondary
            text: modelData.text
            checkable: true
            checked: picker.current === modelData.value
            onClicked: picker.chosen(modelData.value)
        }
    }
}
