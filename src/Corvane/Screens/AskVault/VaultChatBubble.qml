pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Corvane.DesignSystem

// One stored message: a question on the trailing side in the accent colour,
// an answer on the leading side on the control background, at least 32 from
// the other edge; a rounded rectangle (radius 14) inset 12 by 8. An answer
// with citations shows its text and markers one below the other; every other
// message is one block of selectable text. A right click on the message
// opens its menu, whose one item copies the message as stored.
Item {
    id: bubble

    required property string messageId
    required property bool isUser
    required property string content
    required property string styledText
    required property var tokens
    property bool canOpenCitations: false

    signal openCitation(string transcriptId, string segmentId)
    signal copyMessage(string messageId)

    objectName: "vaultChatBubble"
    implicitHeight: frame.height
    Accessible.role: Accessible.StaticText
    Accessible.name: bubble.content

    readonly property real maximumContentWidth: Math.max(0, bubble.width - 32 - 24)

    Rectangle {
        id: frame
        objectName: "vaultChatBubbleFill"
        anchors.right: bubble.isUser ? parent.right : undefined
        anchors.left: bubble.isUser ? undefined : parent.left
        width: Math.min(bubble.maximumContentWidth, body.implicitWidth) + 24
        height: body.height + 16
        radius: 14
        color: bubble.isUser ? StudioPalette.accent : SystemColorToken.controlBackground

        Column {
            id: body
            x: 12
            y: 8
            width: frame.width - 24
            spacing: 4

            // Plain blocks first: a question, or an answer without citations.
            TextEdit {
                id: plain
                objectName: "bubbleText"
                visible: bubble.tokens.length === 0
                width: Math.min(implicitWidth, bubble.maximumContentWidth)
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                font: StudioFont.sans(13)
                color: bubble.isUser ? StudioPalette.background : SystemColorToken.primary
                // On the accent-filled question the selection takes the deeper tone.
                selectionColor: bubble.isUser ? StudioPalette.accentDeep : StudioPalette.accent
                selectedTextColor: StudioPalette.background
                textFormat: bubble.isUser ? TextEdit.PlainText : TextEdit.RichText
                text: bubble.isUser ? bubble.content : bubble.styledText
                onLinkActivated: link => {
                    if (StudioFormat.isWebLink(link))
                        Qt.openUrlExternally(link)
                }
            }
            Repeater {
                model: bubble.tokens
                delegate: Item {
                    id: token
                    required property var modelData
                    implicitWidth: token.modelData.isMarker ? marker.implicitWidth : textPiece.width
                    implicitHeight: token.modelData.isMarker ? marker.implicitHeight : textPiece.height
                    width: implicitWidth
                    height: implicitHeight

                    TextEdit {
                        id: textPiece
                        objectName: "bubbleToken"
                        visible: !token.modelData.isMarker
                        width: Math.min(implicitWidth, bubble.maximumContentWidth)
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        font: StudioFont.sans(13)
                        color: SystemColorToken.primary
                        selectionColor: StudioPalette.accent
                        selectedTextColor: StudioPalette.background
                        textFormat: TextEdit.RichText
                        text: token.modelData.isMarker ? "" : token.modelData.styledText
                        onLinkActivated: link => {
                            if (StudioFormat.isWebLink(link))
                                Qt.openUrlExternally(link)
                        }
                    }
                    CitationMarkerView {
                        id: marker
                        visible: token.modelData.isMarker
                        citation: token.modelData
                        canOpen: bubble.canOpenCitations
                        onOpen: (transcriptId, segmentId) => bubble.openCitation(transcriptId, segmentId)
                    }
                }
            }
        }
    }

    // Right clicks only: a left click still selects text and opens citations.
    // (Set once made: the lint of Qt 6.4 does not know the type of the
    // buttons flag; 2 is Qt.RightButton.)
    MouseArea {
        id: rightClick
        anchors.fill: frame
        onClicked: mouse => {
            const at = rightClick.mapToItem(bubble, mouse.x, mouse.y)
            menu.popup(at.x, at.y)
        }
        Component.onCompleted: rightClick.acceptedButtons = 2
    }

    Menu {
        id: menu
        objectName: "vaultChatMessageMenu"

        MenuItem {
            id: copyItem
            objectName: "vaultChatCopy"
            //% "Copy"
            text: qsTrId("transcript.chat.actions.copy")
            icon.source: "image://corvane.symbol/doc.on.doc/regular/ffffff/32"
            icon.width: 16
            icon.height: 16
            icon.color: StudioPalette.text
            onTriggered: bubble.copyMessage(bubble.messageId)
        }
    }
}
