pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The action items and decisions the language model found in a transcript:
// items tick done (or open again) with one click; either list can be
// extracted anew (action items only after a confirmation, as that replaces
// them and their ticks). With nothing to show, an empty state offers the
// extraction, or the settings when no provider is configured.
Item {
    id: tab

    required property TranscriptActionItemsViewModel vm

    objectName: "actionItemsTab"
    readonly property bool isEmpty: tab.vm.actionItems.count === 0 && tab.vm.decisions.count === 0

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Flickable {
            id: scroller
            objectName: "actionItemsContent"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !tab.isEmpty
            clip: true
            contentWidth: width
            contentHeight: lists.implicitHeight + 24
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: lists
                x: 20
                y: 12
                width: scroller.width - 40
                spacing: 20

                ColumnLayout {
                    visible: tab.vm.actionItems.count > 0
                    Layout.fillWidth: true
                    spacing: 4
                    StudioText {
                        font: StudioFont.sans(15, Font.DemiBold)
                        color: StudioPalette.text
                        //% "Action Items"
                        text: qsTrId("transcript.actionItems.section.title")
                    }
                    Repeater {
                        model: tab.vm.actionItems
                        delegate: ItemDelegate {
                            id: itemRow
                            required property string itemId
                            required property string itemText
                            required property bool done
                            required property string details
                            objectName: "actionItemRow"
                            Layout.fillWidth: true
                            Accessible.name: itemRow.itemText + (itemRow.details.length > 0 ? ". " + itemRow.details : "")
                            onClicked: tab.vm.toggleActionItem(itemRow.itemId)
                            background: null
                            contentItem: RowLayout {
                                spacing: 10
                                StudioSymbol {
                                    name: itemRow.done ? "checkmark.circle" : "circle"
                                    size: 16
                                    color: itemRow.done ? StudioPalette.accent : StudioPalette.textDim
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    StudioText {
                                        objectName: "actionItemText"
                                        Layout.fillWidth: true
                                        wrapMode: Text.Wrap
                                        font.pixelSize: 13
                                        font.strikeout: itemRow.done
                                        color: itemRow.done ? StudioPalette.textDim : StudioPalette.text
                                        text: itemRow.itemText
                                    }
                                    StudioText {
                                        visible: itemRow.details.length > 0
                                        font: StudioFont.sans(11)
                                        color: StudioPalette.textDim
                                        text: itemRow.details
                                    }
                                }
                            }
                        }
                    }
                }

                ColumnLayout {
                    visible: tab.vm.decisions.count > 0
                    Layout.fillWidth: true
                    spacing: 4
                    StudioText {
                        font: StudioFont.sans(15, Font.DemiBold)
                        color: StudioPalette.text
                        //% "Decisions"
                        text: qsTrId("transcript.decisions.section.title")
                    }
                    Repeater {
                        model: tab.vm.decisions
                        delegate: RowLayout {
                            id: decisionRow
                            required property string decisionId
                            required property string decisionText
                            required property string madeBy
                            objectName: "decisionRow"
                            Layout.fillWidth: true
                            spacing: 10
                            StudioSymbol {
                                name: "checkmark.circle"
                                size: 16
                                color: StudioPalette.accent
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                StudioText {
                                    Layout.fillWidth: true
                                    wrapMode: Text.Wrap
                                    font: StudioFont.sans(13)
                                    color: StudioPalette.text
                                    text: decisionRow.decisionText
                                }
                                StudioText {
                                    visible: decisionRow.madeBy.trim().length > 0
                                    font: StudioFont.sans(11)
                                    color: StudioPalette.textDim
                                    text: "— " + decisionRow.madeBy.trim()
                                }
                            }
                        }
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    StudioText {
                        objectName: "decisionsError"
                        visible: tab.vm.decisionsErrorMessage.length > 0 && !tab.vm.isProviderMissing
                        Layout.fillWidth: true
                        maximumLineCount: 2
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                        font: StudioFont.sans(11)
                        color: StudioPalette.textDim
                        text: tab.vm.decisionsErrorMessage
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    CorvaneButton {
                        objectName: "regenerateDecisions"
                        variant: CorvaneButton.Secondary
                        systemImage: "arrow.clockwise"
                        enabled: !tab.vm.isRegeneratingDecisions
                        //% "Extracting…"
                        text: tab.vm.isRegeneratingDecisions ? qsTrId("transcript.actionItems.regenerating")
                                                             //% "Find Decisions"
                                                             : qsTrId("transcript.decisions.regenerate")
                        onClicked: tab.vm.regenerateDecisions()
                    }
                }
            }
        }

        EmptyState {
            objectName: "actionItemsEmpty"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: tab.isEmpty
            enabled: !tab.vm.isRegeneratingActionItems
            systemImage: "checklist"
            //% "No language-model provider configured"
            title: tab.vm.isProviderMissing ? qsTrId("transcript.highlights.noProvider.title")
                                            //% "No action items yet"
                                            : qsTrId("transcript.actionItems.empty.title")
            subtitle: tab.vm.isProviderMissing ? tab.vm.actionItemsErrorMessage || tab.vm.decisionsErrorMessage
                                               //% "Find the tasks and decisions in this transcript."
                                               : qsTrId("transcript.actionItems.empty.subtitle")
            //% "Open Settings"
            ctaLabel: tab.vm.isProviderMissing ? (tab.vm.canOpenSettings ? qsTrId("transcript.insights.openSettings") : "")
                      : tab.vm.isRegeneratingActionItems ? qsTrId("transcript.actionItems.regenerating")
                      //% "Find Action Items"
                      : qsTrId("transcript.actionItems.regenerate")
            onCtaTriggered: {
                if (tab.vm.isProviderMissing)
                    tab.vm.openSettings();
                else
                    regenerateConfirm.open();
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: StudioPalette.border
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            StudioText {
                objectName: "actionItemsError"
                visible: tab.vm.actionItemsErrorMessage.length > 0 && !tab.vm.isProviderMissing
                Layout.fillWidth: true
                maximumLineCount: 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                font: StudioFont.sans(11)
                color: StudioPalette.textDim
                text: tab.vm.actionItemsErrorMessage
            }
            Item {
                Layout.fillWidth: true
            }
            CorvaneButton {
                objectName: "regenerateActionItems"
                systemImage: "arrow.clockwise"
                enabled: !tab.vm.isRegeneratingActionItems
                text: tab.vm.isRegeneratingActionItems ? qsTrId("transcript.actionItems.regenerating")
                                                       : qsTrId("transcript.actionItems.regenerate")
                onClicked: regenerateConfirm.open()
            }
        }
    }

    InsightsConfirmDialog {
        id: regenerateConfirm
        objectName: "regenerateConfirm"
        parent: Overlay.overlay
        //% "Find the action items again?"
        title: qsTrId("transcript.actionItems.regenerate.confirm.title")
        //% "The current action items and their ticks are replaced."
        message: qsTrId("transcript.actionItems.regenerate.confirm.message")
        confirmText: qsTrId("transcript.actionItems.regenerate")
        onConfirmed: tab.vm.regenerateActionItems()
    }
}
