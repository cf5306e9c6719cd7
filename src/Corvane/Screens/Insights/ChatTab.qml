pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// A chat about the transcript: the provider menu and Clear (after a
// confirmation) above, the stored conversation (answers inline-only, the
// reply growing as it streams), suggested questions while it is empty, the
// last failure (or "no provider configured" with a way to the settings),
// and the composer with Send, or Stop while a reply streams. Under the
// composer, the estimated price of sending the draft with the provider that
// answers; a message above the soft threshold is confirmed first.
Item {
    id: tab

    required property TranscriptChatViewModel vm

    objectName: "chatTab"
    Component.onCompleted: tab.vm.refresh()

    function send() {
        tab.vm.sendDraft()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            spacing: 8

            CorvaneButton {
                id: providerButton
                objectName: "chatProviderButton"
                variant: CorvaneButton.Secondary
                systemImage: "sparkles"
                text: tab.vm.providerTitle
                onClicked: providerMenu.popup(providerButton, 0, providerButton.height)

                Menu {
                    id: providerMenu
                    Repeater {
                        model: tab.vm.providers
                        onItemAdded: (index, item) => providerMenu.insertItem(index, item)
                        delegate: MenuItem {
                            required property string configId
                            required property string title
                            required property bool isChecked
                            required property bool isEnabled
                            text: title
                            checkable: true
                            checked: isChecked
                            enabled: isEnabled
                            onTriggered: tab.vm.chooseProvider(configId)
                        }
                    }
                }
            }
            Item {
                Layout.fillWidth: true
            }
            CorvaneButton {
                objectName: "chatRegenerate"
                variant: CorvaneButton.Secondary
                systemImage: "arrow.clockwise"
                visible: tab.vm.canRegenerate
                //% "Regenerate"
                text: qsTrId("transcript.chat.regenerate")
                onClicked: tab.vm.regenerate()
            }
            CorvaneButton {
                objectName: "chatClear"
                variant: CorvaneButton.Secondary
                enabled: tab.vm.messages.count > 0 && !tab.vm.isStreamingChat
                //% "Clear"
                text: qsTrId("transcript.chat.clear")
                onClicked: clearConfirm.open()
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: StudioPalette.border
        }

        ListView {
            id: list
            objectName: "chatMessages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 8
            topMargin: 12
            // Room after the bubbles for the answer being streamed.
            bottomMargin: 12 + streaming.height
            model: tab.vm.messages
            onCountChanged: list.positionViewAtEnd()
            ScrollBar.vertical: ScrollBar {}
            delegate: Item {
                id: bubble
                required property string messageId
                required property bool isUser
                required property string content
                required property string styledText
                required property int index
                objectName: "chatBubble"
                width: list.width
                implicitHeight: bubbleText.implicitHeight + 16

                Rectangle {
                    id: bubbleFrame
                    x: bubble.isUser ? parent.width - width - 20 : 20
                    width: Math.min(bubbleText.implicitWidth + 24, parent.width * 0.8)
                    height: parent.height
                    radius: 10
                    color: bubble.isUser ? StudioPalette.accent : StudioPalette.surface
                    TextEdit {
                        id: bubbleText
                        x: 12
                        y: 8
                        width: parent.width - 24
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        font: StudioFont.sans(13)
                        color: bubble.isUser ? StudioPalette.background : StudioPalette.text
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
                }

                // Right clicks only: a left click still selects text. (Set
                // once made: the lint of Qt 6.4 does not know the type of the
                // buttons flag; 2 is Qt.RightButton.)
                MouseArea {
                    id: bubbleMenuArea
                    anchors.fill: bubbleFrame
                    onClicked: mouse => bubbleMenu.popup(bubbleMenuArea, mouse.x, mouse.y)
                    Component.onCompleted: bubbleMenuArea.acceptedButtons = 2
                }

                Menu {
                    id: bubbleMenu
                    objectName: "chatBubbleMenu"

                    MenuItem {
                        id: copyItem
                        objectName: "chatCopy"
                        //% "Copy"
                        text: qsTrId("transcript.chat.actions.copy")
                        icon.source: "image://corvane.symbol/doc.on.doc/regular/ffffff/32"
                        icon.width: 16
                        icon.height: 16
                        icon.color: copyItem.highlighted ? copyItem.palette.highlightedText : copyItem.palette.windowText
                        onTriggered: tab.vm.copyMessage(bubble.messageId)
                    }
                    // Only under the last answer, while none streams.
                    MenuSeparator {
                        visible: regenerateItem.visible
                        height: visible ? implicitHeight : 0
                    }
                    MenuItem {
                        id: regenerateItem
                        objectName: "chatRegenerateFromMenu"
                        visible: !bubble.isUser && bubble.index === list.count - 1 && tab.vm.canRegenerate
                        height: visible ? implicitHeight : 0
                        //% "Regenerate"
                        text: qsTrId("transcript.chat.actions.regenerate")
                        icon.source: "image://corvane.symbol/arrow.clockwise/regular/ffffff/32"
                        icon.width: 16
                        icon.height: 16
                        icon.color: regenerateItem.highlighted ? regenerateItem.palette.highlightedText
                                                               : regenerateItem.palette.windowText
                        onTriggered: tab.vm.regenerate()
                    }
                }
            }
            // The answer being streamed, after the last bubble: a plain child of
            // the list's content, as Qt 6.4 cannot make a footer component of a
            // bound document.
            Item {
                id: streaming
                y: list.originY + list.contentHeight
                width: list.width
                height: tab.vm.isStreamingChat ? streamed.implicitHeight + 24 : 0
                visible: tab.vm.isStreamingChat
                Rectangle {
                    x: 20
                    y: 8
                    width: Math.min(streamed.implicitWidth + 24, parent.width * 0.8)
                    height: streamed.implicitHeight + 16
                    radius: 10
                    color: StudioPalette.surface
                    StudioText {
                        id: streamed
                        objectName: "chatStreaming"
                        x: 12
                        y: 8
                        width: Math.min(implicitWidth, list.width * 0.8 - 24)
                        wrapMode: Text.Wrap
                        font: StudioFont.sans(13)
                        color: StudioPalette.text
                        textFormat: Text.RichText
                        text: tab.vm.inProgressContent.length > 0 ? tab.vm.inProgressStyledText : "…"
                    }
                }
            }
        }

        Column {
            objectName: "chatSuggestions"
            visible: tab.vm.messages.count === 0 && !tab.vm.isSendingChatMessage
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            spacing: 6
            Repeater {
                model: [
                    //% "Summarize the key points"
                    qsTrId("transcript.chat.suggestion.keyPoints"),
                    //% "What decisions were made?"
                    qsTrId("transcript.chat.suggestion.decisions"),
                    //% "List the action items"
                    qsTrId("transcript.chat.suggestion.actionItems"),
                    //% "What questions were left open?"
                    qsTrId("transcript.chat.suggestion.openQuestions")]
                delegate: CorvaneButton {
                    required property string modelData
                    anchors.horizontalCenter: parent.horizontalCenter
                    variant: CorvaneButton.Secondary
                    text: modelData
                    onClicked: {
                        tab.vm.draft = modelData;
                        composer.forceActiveFocus();
                    }
                }
            }
        }

        RowLayout {
            visible: tab.vm.chatErrorMessage.length > 0
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            StudioText {
                objectName: "chatError"
                Layout.fillWidth: true
                maximumLineCount: 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                font: StudioFont.sans(11)
                color: StudioPalette.textDim
                text: tab.vm.chatErrorMessage
            }
            CorvaneButton {
                objectName: "chatSettingsButton"
                visible: tab.vm.isProviderMissing && tab.vm.canOpenSettings
                variant: CorvaneButton.Secondary
                text: qsTrId("transcript.insights.openSettings")
                onClicked: tab.vm.openSettings()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            spacing: 8

            TextField {
                id: composer
                objectName: "chatComposer"
                Layout.fillWidth: true
                enabled: !tab.vm.isSendingChatMessage
                font: StudioFont.sans(13)
                color: StudioPalette.text
                selectByMouse: true
                //% "Ask about this transcript…"
                placeholderText: qsTrId("transcript.chat.composer.placeholder")
                text: tab.vm.draft
                onTextEdited: tab.vm.draft = composer.text
                onAccepted: tab.send()
                background: Rectangle {
                    radius: StudioMetrics.radiusControl
                    color: SystemColorToken.controlBackground
                    border.color: composer.activeFocus ? StudioPalette.accent : SystemColorToken.separator
                }
            }
            CorvaneButton {
                objectName: "chatSend"
                visible: !tab.vm.isStreamingChat
                enabled: tab.vm.draft.trim().length > 0 && !tab.vm.isSendingChatMessage
                text: qsTrId("transcript.chat.composer.send")
                systemImage: "paperplane.fill"
                onClicked: tab.send()
            }
            CorvaneButton {
                objectName: "chatCancel"
                visible: tab.vm.isStreamingChat
                variant: CorvaneButton.Secondary
                //% "Stop"
                text: qsTrId("transcript.chat.composer.cancel")
                systemImage: "stop.circle"
                onClicked: tab.vm.cancel()
            }
        }
        StudioText {
            objectName: "chatCostLine"
            visible: tab.vm.costLine.length > 0
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.bottomMargin: 8
            Layout.topMargin: -4
            font: StudioFont.sans(11)
            color: StudioPalette.textDim
            text: tab.vm.costLine
        }
    }

    InsightsConfirmDialog {
        id: clearConfirm
        objectName: "chatClearConfirm"
        parent: Overlay.overlay
        //% "Clear this chat?"
        title: qsTrId("transcript.chat.clear.confirm.title")
        //% "Every question and answer about this transcript is deleted."
        message: qsTrId("transcript.chat.clear.confirm.message")
        confirmText: qsTrId("transcript.chat.clear")
        onConfirmed: tab.vm.clear()
    }

    InsightsConfirmDialog {
        objectName: "chatCostConfirm"
        parent: Overlay.overlay
        visible: tab.vm.isShowingCostWarning
        //% "Send this message?"
        title: qsTrId("transcript.chat.cost.warning.title")
        //% "This message may cost more than your warning threshold."
        message: qsTrId("transcript.chat.cost.warning.body")
        //% "Send"
        confirmText: qsTrId("transcript.chat.cost.warning.proceed")
        onConfirmed: tab.vm.confirmCost()
        onRejected: tab.vm.cancelCostWarning()
    }
}
