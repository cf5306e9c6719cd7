import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem

// The floating card every window toast uses: 20 points from the top and
// trailing edges, a rounded card (radius 12) padded 12 × 8, a symbol and a
// title over a caption. It slides in from the top and fades; it takes no
// clicks (the content below gets them).
Item {
    id: toast

    property bool presented: false
    property string symbol: ""
    // The symbol takes the accent unless the toast says otherwise.
    readonly property color accent: SystemColorToken.accent
    property color symbolColor: toast.accent
    property string title: ""
    property string caption: ""
    property real maximumWidth: 360

    implicitWidth: card.width + 20
    implicitHeight: card.height + 20
    visible: card.opacity > 0
    enabled: false


    Rectangle {
        id: card
        objectName: "toastCard"
        x: 0
        y: toast.presented ? 20 : -height
        width: Math.min(row.implicitWidth + 24, toast.maximumWidth)
        height: row.implicitHeight + 16
        radius: 12
        color: SystemColorToken.controlBackground
        border.color: SystemColorToken.separator
        opacity: toast.presented ? 1 : 0

        Behavior on y {
            NumberAnimation {
                duration: 120
            }
        }
        Behavior on opacity {
            NumberAnimation {
                duration: 120
            }
        }

        RowLayout {
            id: row
            x: 12
            y: 8
            width: card.width - 24
            spacing: 8

            StudioSymbol {
                visible: toast.symbol.length > 0
                name: toast.symbol
                color: toast.symbolColor
                size: 14
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    objectName: "toastTitle"
                    Layout.fillWidth: true
                    font.bold: true
                    color: SystemColorToken.primary
                    wrapMode: Text.Wrap
                    text: toast.title
                }
                Label {
                    objectName: "toastCaption"
                    Layout.fillWidth: true
                    visible: toast.caption.length > 0
                    font.pixelSize: 11
                    color: SystemColorToken.secondary
                    maximumLineCount: 2
                    elide: Text.ElideMiddle
                    wrapMode: Text.Wrap
                    text: toast.caption
                }
            }
        }
    }
}
