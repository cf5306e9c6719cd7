import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Corvane.DesignSystem

// One entry in a StudioPicker's list: its title in the palette's text
// colour (semibold when it is the chosen entry), an optional caption beneath
// in the dim text colour, on the accent's dim tint when highlighted (by the
// keyboard or the pointer). `dimmed` draws an entry that cannot be used at
// lower contrast; it can still be chosen.
T.ItemDelegate {
    id: row

    property string detail
    property bool chosen: false
    property bool dimmed: false

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 8
    rightPadding: 8
    topPadding: 5
    bottomPadding: 5
    font: StudioFont.sans(13)
    Accessible.name: text

    contentItem: ColumnLayout {
        spacing: 1

        StudioText {
            objectName: "pickerRowTitle"
            Layout.fillWidth: true
            text: row.text
            font.family: row.font.family
            font.pixelSize: row.font.pixelSize
            font.weight: row.chosen ? Font.DemiBold : Font.Normal
            color: row.dimmed ? StudioPalette.textDim : StudioPalette.text
            elide: Text.ElideRight
        }
        StudioText {
            objectName: "pickerRowDetail"
            Layout.fillWidth: true
            visible: row.detail.length > 0
            text: row.detail
            font: StudioFont.sans(11)
            color: StudioPalette.textDim
            wrapMode: Text.Wrap
        }
    }

    background: Rectangle {
        objectName: "pickerRowBackground"
        implicitHeight: 26
        radius: StudioMetrics.radiusSmall
        color: row.highlighted || row.down ? StudioPalette.accentDim : "transparent"
    }
}
