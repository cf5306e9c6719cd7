pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// Ask Vault: the stored conversation (oldest first) with the answer that
// streams in below it, or the suggested questions while there is none; the
// composer at the bottom (Return sends, Shift+Return breaks the line; Stop
// while an answer streams); the clear button in the header asks first. The
// list never scrolls by itself. Citations open their transcript when
// transcripts can be opened.
StudioScreen {
    id: screen

    required property VaultChatViewModel viewModel
    readonly property bool hasMessages: screen.viewModel.messages.count > 0

    // The composer's text, trimmed as it would be sent.
    function send() {
        const question = composer.text.trim()
        if (question.length === 0 || screen.viewModel.isSending)
            return
        composer.clear()
        screen.viewModel.ask(question)
    }

    screenModel: screen.viewModel
    busy: screen.viewModel.isStreaming

    toolbar: [
        ToolButton {
            id: clearButton
            objectName: "vaultChatClear"
            enabled: screen.hasMessages && !screen.viewModel.isStreaming
            //% "Clear History"
            Accessible.name: qsTrId("vaultChat.actions.clear")
            ToolTip.visible: hovered
            ToolTip.delay: 500
            ToolTip.text: qsTrId("vaultChat.actions.clear")
            onClicked: clearConfirmation.open()
            contentItem: StudioSymbol {
                name: "trash"
                size: 15
                color: SystemColorToken.red
                opacity: clearButton.enabled ? 1 : 0.4
            }
        }
    ]

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: SystemColorToken.separator
        }

        ScrollView {
            id: scroller
            objectName: "vaultChatMessages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true

            Column {
                x: 20
                y: 12
                width: scroller.availableWidth - 40
                spacing: 8
                bottomPadding: 24

                EmptyVaultChatCTA {
                    objectName: "vaultChatEmpty"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(parent.width, 520)
                    topPadding: 20
                    visible: !screen.hasMessages && !screen.viewModel.isStreaming
                    onPick: question => {
                        composer.text = question
                        composer.forceActiveFocus()
                        composer.cursorPosition = composer.length
                    }
                }
                Repeater {
                    model: screen.viewModel.messages
                    delegate: VaultChatBubble {
                        width: scroller.availableWidth - 40
                        canOpenCitations: screen.viewModel.canOpenCitations
                        onOpenCitation: (transcriptId, segmentId) => screen.viewModel.openCitation(transcriptId, segmentId)
                        onCopyMessage: messageId => screen.viewModel.copyMessage(messageId)
                    }
                }
                VaultInProgressBubble {
                    width: parent.width
                    visible: screen.viewModel.isStreaming
                    text: screen.viewModel.inProgressContent
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: SystemColorToken.separator
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            spacing: 8

            ScrollView {
                id: composerFrame
                Layout.fillWidth: true
                // One line to four, then it scrolls.
                Layout.preferredHeight: Math.min(composer.implicitHeight, composer.topPadding + composer.bottomPadding
                                                 + 4 * fontMetrics.lineSpacing)

                FontMetrics {
                    id: fontMetrics
                    font: composer.font
                }

                TextArea {
                    id: composer
                    objectName: "vaultChatComposer"
                    focus: true
                    enabled: !screen.viewModel.isSending
                    wrapMode: TextEdit.Wrap
                    font: StudioFont.sans(13)
                    selectByMouse: true
                    //% "Ask about your transcripts…"
                    placeholderText: qsTrId("vaultChat.placeholder")
                    Keys.onReturnPressed: event => {
                        if (event.modifiers & Qt.ShiftModifier) {
                            event.accepted = false
                            return
                        }
                        screen.send()
                    }
                    Keys.onEnterPressed: screen.send()
                    background: Rectangle {
                        radius: StudioMetrics.radiusControl
                        color: SystemColorToken.controlBackground
                        border.color: composer.activeFocus ? StudioPalette.accent : SystemColorToken.separator
                    }
                }
            }
            CorvaneButton {
                objectName: "vaultChatSend"
                visible: !screen.viewModel.isStreaming
                enabled: composer.text.trim().length > 0 && !screen.viewModel.isSending
                variant: CorvaneButton.Primary
                //% "Send"
                text: qsTrId("transcript.chat.composer.send")
                systemImage: "paperplane.fill"
                onClicked: screen.send()
            }
            CorvaneButton {
                objectName: "vaultChatCancel"
                visible: screen.viewModel.isStreaming
                variant: CorvaneButton.Secondary
                //% "Stop"
                text: qsTrId("vaultChat.actions.cancel")
                systemImage: "stop.circle"
                onClicked: screen.viewModel.cancel()
            }
        }
    }

    StudioConfirmation {
        id: clearConfirmation
        objectName: "vaultChatClearConfirmation"
        //% "Clear the conversation?"
        title: qsTrId("vaultChat.actions.clear.confirm.title")
        //% "Every question and answer in Ask Vault is deleted. Your transcripts are not touched."
        message: qsTrId("vaultChat.actions.clear.confirm.body")
        //% "Delete"
        actionText: qsTrId("vaultChat.actions.clear.confirm.delete")
        cancelButton.objectName: "vaultChatClearCancel"
        actionButton.objectName: "vaultChatClearDelete"
        onConfirmed: screen.viewModel.clearHistory()
    }
}
