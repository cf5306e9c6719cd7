import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem

// One configured provider: its symbol (green once validated), name, kind,
// model and when it last connected, with Edit and Delete. A record whose key
// would go over plain http to another machine is never used: its row says it
// needs attention until it is edited.
Rectangle {
    id: row

    required property string configID
    required property string title
    required property string kindLabel
    required property string symbol
    required property string modelID
    required property bool validated
    required property string validatedText
    required property bool needsAttention

    signal edit
    signal remove

    objectName: "providerRow-" + row.configID
    implicitHeight: content.implicitHeight + 24
    radius: 10
    color: StudioPalette.surface

    RowLayout {
        id: content
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 12

        Rectangle {
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32
            radius: 8
            color: StudioPalette.surfaceHi
            StudioSymbol {
                anchors.centerIn: parent
                name: row.symbol
                size: 16
                color: row.needsAttention ? StudioPalette.red
                    : row.validated ? StudioPalette.green : SystemColorToken.secondary
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            StudioText {
                objectName: "rowTitle"
                Layout.fillWidth: true
                elide: Text.ElideRight
                font: StudioFont.sans(13, Font.Medium)
                color: StudioPalette.text
                text: row.title
            }
            RowLayout {
                // The row's width, not its texts', so a long notice gives way
                // to the buttons instead of pushing them out of the row.
                Layout.fillWidth: true
                spacing: 8
                StudioText {
                    font: StudioFont.sans(11)
                    color: SystemColorToken.secondary
                    text: row.kindLabel
                }
                StudioText {
                    visible: row.modelID.length > 0
                    font: StudioFont.sans(11)
                    color: StudioPalette.textFaint
                    text: "·"
                }
                StudioText {
                    objectName: "rowModel"
                    visible: row.modelID.length > 0
                    Layout.maximumWidth: 220
                    elide: Text.ElideMiddle
                    font: StudioFont.mono(11)
                    color: SystemColorToken.secondary
                    text: row.modelID
                }
                StudioText {
                    visible: row.validated || row.needsAttention
                    font: StudioFont.sans(11)
                    color: StudioPalette.textFaint
                    text: "·"
                }
                StudioSymbol {
                    visible: row.needsAttention
                    name: "exclamationmark.triangle.fill"
                    size: 11
                    color: StudioPalette.red
                }
                StudioText {
                    objectName: "rowNeedsAttention"
                    visible: row.needsAttention
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    font: StudioFont.sans(11)
                    color: StudioPalette.red
                    //% "Needs attention: its key would go over plain http. Edit it to use https."
                    text: qsTrId("settings.services.row.needsAttention")
                }
                StudioSymbol {
                    visible: row.validated && !row.needsAttention
                    name: "checkmark.seal.fill"
                    size: 11
                    color: StudioPalette.green
                }
                StudioText {
                    objectName: "rowValidated"
                    visible: row.validated && !row.needsAttention
                    font: StudioFont.sans(11)
                    color: StudioPalette.green
                    //% "Validated"
                    text: qsTrId("settings.services.row.validated.short") + " " + row.validatedText
                }
            }
        }
        CorvaneButton {
            objectName: "editButton"
            variant: CorvaneButton.Secondary
            //% "Edit"
            text: qsTrId("settings.services.row.edit")
            onClicked: row.edit()
        }
        Button {
            objectName: "deleteButton"
            contentItem: StudioSymbol {
                name: "trash"
                color: StudioPalette.red
            }
            //% "Delete"
            Accessible.name: qsTrId("settings.services.row.delete")
            onClicked: row.remove()
        }
    }
}
