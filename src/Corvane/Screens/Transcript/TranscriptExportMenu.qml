pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Corvane.DesignSystem
import Corvane.Screens

// The toolbar's Export button: a menu of the formats the transcript can be
// written in (Notion last, once it is set up). Disabled while an export runs,
// so two never overlap.
ToolButton {
    id: button

    // None where nothing can be exported: the button hides.
    property TranscriptExportViewModel exports: null

    objectName: "exportButton"
    visible: button.exports !== null && button.exports.formats.count > 0
    enabled: button.exports !== null && !button.exports.isExporting
    //% "Export"
    text: qsTrId("transcript.export.menu")
    icon.name: "document-export"
    onClicked: menu.popup(button, 0, button.height)

    Menu {
        id: menu
        objectName: "exportMenu"

        Repeater {
            model: button.exports ? button.exports.formats : null
            onItemAdded: (index, item) => menu.insertItem(index, item)
            delegate: MenuItem {
                required property string format
                required property string label
                objectName: "exportAs_" + format
                text: label
                onTriggered: button.exports?.exportAs(format)
            }
        }
    }
}
