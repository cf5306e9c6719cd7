import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem

// A Notion failure in a sheet: the orange warning symbol and the reason, and
// below it, when there is one, what Notion itself said (plain text).
RowLayout {
    id: row

    property string message
    property string detail

    spacing: 6

    StudioSymbol {
        Layout.topMargin: 1
        name: "exclamationmark.triangle.fill"
        size: 14
        color: SystemColorToken.orange
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        StudioText {
            objectName: "errorMessage"
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            font: StudioFont.sans(12)
            color: StudioPalette.text
            text: row.message
        }
        StudioText {
            objectName: "errorDetail"
            Layout.fillWidth: true
            visible: row.detail.length > 0
            wrapMode: Text.WordWrap
            font: StudioFont.sans(11)
            color: SystemColorToken.secondary
            //% "Notion said: %1"
            text: qsTrId("notion.error.serviceSaid").arg(row.detail)
        }
    }
}
