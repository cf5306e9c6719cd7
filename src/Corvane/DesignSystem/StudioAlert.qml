import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem

// A short modal question or notice: a title, a message, any details below
// it, and the alert's buttons (its children) in a row at the bottom right. Centred on its parent,
// at most 420 wide; Escape closes it.
Dialog {
    id: alert

    property string message
    property color titleColor: StudioPalette.text
    property font titleFont: StudioFont.sans(15, Font.DemiBold)
    // Names for the two texts, for tests and accessibility tools.
    property string titleObjectName
    property string messageObjectName

    default property alias actions: actionRow.data
    // Items shown below the message, such as a list of what the question
    // is about.
    property alias details: detailsColumn.data

    modal: true
    anchors.centerIn: parent
    width: Math.min(420, parent ? parent.width - 40 : 420)
    closePolicy: Popup.CloseOnEscape
    padding: 20
    topPadding: 12

    background: Rectangle {
        radius: StudioMetrics.radiusCard
        color: SystemColorToken.controlBackground
        border.color: StudioPalette.border
    }
    header: StudioText {
        objectName: alert.titleObjectName
        padding: 20
        bottomPadding: 0
        wrapMode: Text.Wrap
        font: alert.titleFont
        color: alert.titleColor
        text: alert.title
    }
    // The message sits in a layout: a wrapped text read straight as the
    // dialog's content re-wraps while the dialog asks its height, and every
    // change of width then logs a binding loop.
    // The details column's id makes this content built with the alert
    // instead of when it first opens; it is a text and a column.
    contentItem: ColumnLayout { // qmllint disable deferred-property-id
        spacing: 10
        StudioText {
            objectName: alert.messageObjectName
            Layout.fillWidth: true
            visible: text.length > 0
            wrapMode: Text.Wrap
            color: StudioPalette.textDim
            text: alert.message
        }
        ColumnLayout {
            id: detailsColumn
            Layout.fillWidth: true
            visible: children.length > 0
            spacing: 10
        }
    }
    footer: Item {
        implicitHeight: actionRow.implicitHeight + 20
        RowLayout {
            id: actionRow
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.top: parent.top
            spacing: 8
        }
    }
}
