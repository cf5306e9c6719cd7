import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem

// One saved dictation: a microphone (a selection circle in select mode), the
// title, "when · time · duration", and up to two lines of what was said. In
// select mode a click anywhere on the row toggles it and nothing opens;
// otherwise a click opens the dictation.
AbstractButton {
    id: row

    required property string title
    required property string subtitle
    required property string preview
    required property string accessibilityLabel
    property bool isSelectMode: false
    property bool isSelected: false

    signal toggleSelection
    signal opened

    objectName: "dictationRow"
    padding: 10
    topPadding: 4 + 6
    bottomPadding: 4 + 6
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: row.accessibilityLabel
    onClicked: row.isSelectMode ? row.toggleSelection() : row.opened()

    background: Rectangle {
        radius: 8
        color: row.isSelected ? Qt.rgba(StudioPalette.accent.r, StudioPalette.accent.g, StudioPalette.accent.b, 0.12)
             : row.hovered ? SystemColorToken.controlBackground : "transparent"
    }
    contentItem: RowLayout {
        spacing: 8

        StudioSymbol {
            objectName: "dictationRowMark"
            Layout.preferredWidth: 18
            name: !row.isSelectMode ? "mic" : row.isSelected ? "checkmark.circle.fill" : "circle"
            size: 15
            color: row.isSelectMode && row.isSelected ? SystemColorToken.accent : SystemColorToken.secondary
            Accessible.role: row.isSelectMode ? Accessible.CheckBox : Accessible.NoRole
            Accessible.ignored: !row.isSelectMode
            Accessible.name: row.isSelected
                             //% "Deselect dictation"
                             ? qsTrId("dictations.row.deselect")
                             //% "Select dictation"
                             : qsTrId("dictations.row.select")
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            StudioText {
                objectName: "dictationRowTitle"
                Layout.fillWidth: true
                font: StudioFont.sans(13)
                color: SystemColorToken.primary
                elide: Text.ElideRight
                maximumLineCount: 1
                text: row.title
            }
            StudioText {
                objectName: "dictationRowSubtitle"
                Layout.fillWidth: true
                font: StudioFont.sans(11)
                color: SystemColorToken.secondary
                elide: Text.ElideRight
                text: row.subtitle
            }
            StudioText {
                objectName: "dictationRowPreview"
                Layout.fillWidth: true
                visible: row.preview.length > 0
                font: StudioFont.sans(11)
                color: SystemColorToken.secondary
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: 2
                text: row.preview
            }
        }
    }
}
