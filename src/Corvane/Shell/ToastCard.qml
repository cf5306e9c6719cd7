import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem

// The passive toasts' content on the design system's toast card: a symbol
// and a title over a caption. It takes no clicks (the content below gets
// them).
StudioToastCard {
    id: toast

    property string symbol: ""
    // The symbol takes the accent unless the toast says otherwise.
    readonly property color accent: SystemColorToken.accent
    property color symbolColor: toast.accent
    property string title: ""
    property string caption: ""
    // The widest the texts beside the symbol may be.
    readonly property real textWidth: toast.maximumWidth - 2 * StudioMetrics.toastPaddingH - 26

    contentItem: RowLayout {
        spacing: 8

        // The symbol sits level with the title, however many lines follow.
        Item {
            Layout.fillHeight: true
            implicitWidth: symbol.implicitWidth
            visible: toast.symbol.length > 0
            StudioSymbol {
                id: symbol
                anchors.top: parent.top
                name: toast.symbol
                color: toast.symbolColor
                size: 14
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.maximumWidth: toast.textWidth
            spacing: 2
            Label {
                objectName: "toastTitle"
                Layout.fillWidth: true
                font.bold: true
                color: SystemColorToken.primary
                wrapMode: Text.Wrap
                text: toast.title
            }
            // At most two lines: a longer caption (a long file name) loses
            // characters from its middle, keeping its end (the extension).
            // A wrapping text cannot elide in the middle itself.
            Label {
                id: captionLabel
                objectName: "toastCaption"
                Layout.fillWidth: true
                visible: toast.caption.length > 0
                font.pixelSize: 11
                color: SystemColorToken.secondary
                wrapMode: Text.Wrap
                text: StudioFormat.middleElided(toast.caption, captionLabel.font, toast.textWidth, 2)
            }
        }
    }
}
