pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem

// The empty conversation: a symbol (36, secondary), a title, and four
// suggested questions as full-width rows; picking one hands its text over
// (the screen puts it into the composer, nothing is sent).
ColumnLayout {
    id: card

    signal pick(string question)

    // Space above the card, inside its own height.
    property real topPadding: 0

    spacing: 12

    Item {
        implicitHeight: card.topPadding
    }

    Item {
        Layout.fillWidth: true
        implicitHeight: 36
        StudioSymbol {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "questionmark.bubble"
            size: 36
            color: SystemColorToken.secondary
        }
    }
    StudioText {
        objectName: "vaultChatEmptyTitle"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        font: StudioFont.sans(13, Font.DemiBold)
        color: SystemColorToken.primary
        wrapMode: Text.Wrap
        //% "Ask anything about your transcripts"
        text: qsTrId("vaultChat.empty.title")
    }
    ColumnLayout {
        Layout.fillWidth: true
        Layout.topMargin: 8
        spacing: 4

        Repeater {
            model: [
                //% "What did we decide last quarter?"
                qsTrId("vaultChat.empty.prompt.lastQuarter"),
                //% "Find where the budget was mentioned"
                qsTrId("vaultChat.empty.prompt.findMention"),
                //% "Who promised to follow up, and on what?"
                qsTrId("vaultChat.empty.prompt.whoPromised"),
                //% "Summarise my conversations with the design team"
                qsTrId("vaultChat.empty.prompt.summariseWith")
            ]
            delegate: AbstractButton {
                id: prompt
                required property string modelData
                objectName: "vaultChatPrompt"
                Layout.fillWidth: true
                leftPadding: 12
                rightPadding: 12
                topPadding: 8
                bottomPadding: 8
                Accessible.name: prompt.modelData
                onClicked: card.pick(prompt.modelData)

                background: Rectangle {
                    radius: 8
                    color: SystemColorToken.controlBackground
                }
                contentItem: RowLayout {
                    spacing: 4
                    StudioSymbol {
                        name: "arrow.up.right"
                        size: 11
                        color: SystemColorToken.primary
                    }
                    StudioText {
                        Layout.fillWidth: true
                        font: StudioFont.sans(13)
                        color: SystemColorToken.primary
                        elide: Text.ElideRight
                        text: prompt.modelData
                    }
                }
            }
        }
    }
}
