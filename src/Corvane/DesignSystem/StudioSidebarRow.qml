import QtQuick
import Corvane.DesignSystem

// The frame shared by sidebar entries: a highlight of radius 6 standing 8 in
// from the list's edges, the content padded 7 above and below and 10 at the
// sides inside it. The whole row, margins included, is the hover area.
// Entries put one content item (a row) in it.
Item {
    id: row

    property bool selected: false
    property bool selectable: true
    default property alias content: inner.data
    readonly property bool hovered: hover.hovered

    implicitWidth: 8 + 10 + inner.implicitWidth + 10 + 8
    implicitHeight: inner.implicitHeight + 14
    Accessible.role: Accessible.Button

    Rectangle {
        objectName: "highlight"
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        radius: StudioMetrics.radiusSmall
        color: row.selectable && row.selected ? StudioPalette.surfaceHi : row.hovered ? StudioPalette.surface : "transparent"
    }

    Item {
        id: inner
        anchors.fill: parent
        anchors.leftMargin: 18
        anchors.rightMargin: 18
        anchors.topMargin: 7
        anchors.bottomMargin: 7
        implicitWidth: children.length > 0 ? children[0].implicitWidth : 0
        implicitHeight: children.length > 0 ? children[0].implicitHeight : 0
    }

    HoverHandler {
        id: hover
    }
}
