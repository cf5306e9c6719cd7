pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Corvane.DesignSystem

// Names offered as pills, in the given order, in as many equal columns as
// fit the width (each at least 80 wide, 8 apart; rows 8 apart), filled left
// to right and then top to bottom, each pill centred in its cell. A pill is
// the name as given in the body font, 12 in from the sides and 6 from the
// top and bottom, on a capsule in the accent colour at 0.15 outlined at 0.4.
// A name wider than its cell wraps inside its pill. Clicking a pill (or
// Space on it) emits picked() with its name unchanged.
Item {
    id: grid

    property var names: []
    readonly property int columns: Math.max(1, Math.floor((grid.width + grid.spacing) / (grid.minimumColumnWidth
                                                                                         + grid.spacing)))
    readonly property real cellWidth: Math.max(0, (grid.width - grid.spacing * (grid.columns - 1)) / grid.columns)
    readonly property real minimumColumnWidth: 80
    readonly property real spacing: 8

    signal picked(string name)

    implicitHeight: layout.implicitHeight

    Grid {
        id: layout
        width: grid.width
        columns: grid.columns
        columnSpacing: grid.spacing
        rowSpacing: grid.spacing
        verticalItemAlignment: Grid.AlignVCenter

        Repeater {
            model: grid.names
            delegate: Item {
                id: cell

                required property string modelData

                width: grid.cellWidth
                height: pill.height

                AbstractButton {
                    id: pill
                    objectName: "attendeePill"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(pill.implicitWidth, cell.width)
                    implicitWidth: pill.implicitContentWidth + pill.leftPadding + pill.rightPadding
                    implicitHeight: pill.implicitContentHeight + pill.topPadding + pill.bottomPadding
                    leftPadding: 12
                    rightPadding: 12
                    topPadding: 6
                    bottomPadding: 6
                    hoverEnabled: true
                    text: cell.modelData
                    Accessible.name: cell.modelData
                    onClicked: grid.picked(cell.modelData)

                    contentItem: StudioText {
                        objectName: "attendeePillName"
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        font: StudioFont.sans(13)
                        color: SystemColorToken.primary
                        text: cell.modelData
                    }
                    background: Rectangle {
                        radius: height / 2
                        color: Qt.rgba(SystemColorToken.accent.r, SystemColorToken.accent.g, SystemColorToken.accent.b,
                                       pill.down ? 0.3 : pill.hovered ? 0.22 : 0.15)
                        border.width: pill.visualFocus ? 2 : 1
                        border.color: Qt.rgba(SystemColorToken.accent.r, SystemColorToken.accent.g,
                                              SystemColorToken.accent.b, pill.visualFocus ? 1 : 0.4)
                    }
                }
            }
        }
    }
}
