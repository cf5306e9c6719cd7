import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem

// One section of a settings pane: an optional title above a card that stacks
// the section's rows (8 apart), and an optional footer below the card that
// says what the rows do. A note inside the card, between rows, is a
// StudioSettingsNote. A section of tiles or of rows that draw their own
// cards sets `boxed: false`: the rows then stack without the card.
ColumnLayout {
    id: section

    property string title
    property string footer
    property bool boxed: true
    default property alias rows: card.data

    Layout.fillWidth: true
    spacing: 6

    StudioSettingsSectionTitle {
        objectName: "settingsSectionTitle"
        title: section.title
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: card.implicitHeight + 2 * card.inset
        radius: StudioMetrics.radiusCard
        color: section.boxed ? StudioPalette.surface : "transparent"
        border.width: section.boxed ? StudioMetrics.borderWidth : 0
        border.color: StudioPalette.border

        ColumnLayout {
            id: card
            readonly property real inset: section.boxed ? 14 : 0
            x: card.inset
            y: card.inset
            width: parent.width - 2 * card.inset
            spacing: 8
        }
    }
    StudioSettingsNote {
        objectName: "settingsSectionFooter"
        Layout.leftMargin: 4
        Layout.rightMargin: 4
        visible: section.footer.length > 0
        text: section.footer
    }
}
