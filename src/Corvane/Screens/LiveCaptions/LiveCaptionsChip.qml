import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem

// Names the source the captions hear (not a button): its symbol and name,
// or "System default" while no name is known.
Item {
    id: chip

    property string symbol: "mic"
    property string sourceName

    implicitWidth: sourceRow.implicitWidth + 17
    implicitHeight: sourceRow.implicitHeight + 10

    RowLayout {
        id: sourceRow
        anchors.fill: parent
        anchors.leftMargin: 9
        anchors.rightMargin: 8
        spacing: 7
        StudioSymbol {
            name: chip.symbol
            size: 12
            color: StudioPalette.textDim
        }
        StudioText {
            objectName: "sourceName"
            Layout.fillWidth: true
            font: StudioFont.sans(12, Font.Medium)
            color: StudioPalette.text
            elide: Text.ElideRight
            text: chip.sourceName.length > 0
                  ? chip.sourceName
                  //% "System default"
                  : qsTrId("liveCaptions.chrome.source.fallback")
        }
    }
}
