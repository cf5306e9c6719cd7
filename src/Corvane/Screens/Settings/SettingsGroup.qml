import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem

// One group of a settings form: an optional caption above a card that stacks
// the group's rows (spacing 8).
ColumnLayout {
    id: group

    property string title
    default property alias rows: card.data

    Layout.fillWidth: true
    spacing: 6

    StudioText {
        Layout.fillWidth: true
        Layout.leftMargin: 4
        visible: group.title.length > 0
        text: group.title.toUpperCase()
        font: StudioFont.mono(10, Font.DemiBold)
        tracking: 0.8
        color: StudioPalette.textFaint
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: card.implicitHeight + 28
        radius: StudioMetrics.radiusCard
        color: StudioPalette.surface
        border.width: StudioMetrics.borderWidth
        border.color: StudioPalette.border

        ColumnLayout {
            id: card
            x: 14
            y: 14
            width: parent.width - 28
            spacing: 8
        }
    }
}
