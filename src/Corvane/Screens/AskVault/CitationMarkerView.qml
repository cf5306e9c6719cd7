import QtQuick
import QtQuick.Controls
import Corvane.DesignSystem

// A citation marker: "[n]" in the accent colour, semibold; its snippet as
// hover help; pressing it toggles a popover below it with the citation. The
// popover's open button closes the popover, then asks to open the source.
AbstractButton {
    id: marker

    property var citation: ({})
    property bool canOpen: false
    readonly property alias showingPopover: popup.visible

    signal open(string transcriptId, string segmentId)

    objectName: "citationMarker"
    padding: 0
    hoverEnabled: true
    //% "Citation"
    Accessible.name: qsTrId("vaultChat.citation.marker.accessibility")
    Accessible.description: String(marker.citation.number)
    ToolTip.visible: marker.hovered && !popup.visible
    ToolTip.delay: 500
    ToolTip.text: marker.citation.snippet ?? ""
    onClicked: popup.visible ? popup.close() : popup.open()

    contentItem: StudioText {
        font: StudioFont.sans(13, Font.DemiBold)
        color: StudioPalette.accent
        text: "[" + marker.citation.number + "]"
    }

    Popup {
        id: popup
        objectName: "citationPopup"
        y: marker.height + 4
        padding: 0
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        background: Rectangle {
            radius: 10
            color: SystemColorToken.controlBackground
            border.color: SystemColorToken.separator
        }
        contentItem: CitationPopover {
            title: marker.citation.title ?? ""
            percent: marker.citation.percent ?? ""
            snippet: marker.citation.snippet ?? ""
            canOpen: marker.canOpen
            onOpen: {
                popup.close()
                marker.open(marker.citation.transcriptId, marker.citation.segmentId)
            }
        }
    }
}
