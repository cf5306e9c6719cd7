pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The transcript's AI summary and highlight lines: the content (or an empty
// state that offers Generate, or "no provider configured" with a way to the
// settings), the price of the next run, and the control row (provider menu,
// template picker, the last failure, Regenerate), with the recovery banner
// above it when the transcript's own local server did not answer. A costly
// run and a template change are confirmed first. Model text is shown
// inline-only.
Item {
    id: tab

    required property TranscriptSummaryViewModel vm
    property string pendingPromptId: ""

    objectName: "highlightsTab"
    Component.onCompleted: tab.vm.refresh()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Flickable {
                id: content
                objectName: "summaryContent"
                anchors.fill: parent
                visible: tab.vm.hasSummary
                clip: true
                contentWidth: width
                contentHeight: column.implicitHeight + 24
                ScrollBar.vertical: ScrollBar {}

                ColumnLayout {
                    id: column
                    x: 20
                    y: 12
                    width: content.width - 40
                    spacing: 20

                    RowLayout {
                        objectName: "demoNotice"
                        visible: tab.vm.isDemoProvider
                        Layout.fillWidth: true
                        spacing: 8
                        StudioSymbol {
                            name: "info.circle"
                            size: 13
                            color: StudioPalette.textDim
                        }
                        StudioText {
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                            font: StudioFont.sans(11)
                            color: StudioPalette.textDim
                            //% "These lines come from the demonstration provider."
                            text: qsTrId("transcript.summary.demo.notice")
                        }
                    }
                    ColumnLayout {
                        visible: tab.vm.displayHighlights.length > 0
                        Layout.fillWidth: true
                        spacing: 8
                        StudioText {
                            font: StudioFont.sans(15, Font.DemiBold)
                            color: StudioPalette.text
                            //% "Highlights"
                            text: qsTrId("transcript.highlights.section.title")
                        }
                        TextEdit {
                            objectName: "highlightsText"
                            Layout.fillWidth: true
                            readOnly: true
                            selectByMouse: true
                            wrapMode: TextEdit.Wrap
                            font: StudioFont.sans(13)
                            color: StudioPalette.text
                            selectionColor: StudioPalette.accent
                            selectedTextColor: StudioPalette.background
                            textFormat: TextEdit.RichText
                            text: tab.vm.highlightsStyledText
                            onLinkActivated: link => {
                                if (StudioFormat.isWebLink(link))
                                    Qt.openUrlExternally(link)
                            }
                        }
                    }
                    ColumnLayout {
                        visible: tab.vm.isStreamingSummary || tab.vm.hasRealSummary
                        Layout.fillWidth: true
                        spacing: 8
                        RowLayout {
                            Layout.fillWidth: true
                            StudioText {
                                Layout.fillWidth: true
                                font: StudioFont.sans(15, Font.DemiBold)
                                color: StudioPalette.text
                                //% "Summary"
                                text: qsTrId("transcript.summary.section.title")
                            }
                            BusyIndicator {
                                visible: tab.vm.isStreamingSummary
                                running: visible
                                implicitWidth: 16
                                implicitHeight: 16
                            }
                        }
                        TextEdit {
                            objectName: "summaryText"
                            Layout.fillWidth: true
                            readOnly: true
                            selectByMouse: true
                            wrapMode: TextEdit.Wrap
                            font: StudioFont.sans(13)
                            color: tab.vm.isStreamingSummary && tab.vm.streamingText.length === 0 ? StudioPalette.textDim
                                                                                                   : StudioPalette.text
                            selectionColor: StudioPalette.accent
                            selectedTextColor: StudioPalette.background
                            textFormat: TextEdit.RichText
                            text: !tab.vm.isStreamingSummary ? tab.vm.summaryStyledText
                                  : tab.vm.streamingText.length > 0 ? tab.vm.streamingStyledText
                                  //% "Writing the summary…"
                                  : qsTrId("transcript.summary.streaming.placeholder")
                            onLinkActivated: link => {
                                if (StudioFormat.isWebLink(link))
                                    Qt.openUrlExternally(link)
                            }
                        }
                    }
                }
            }

            EmptyState {
                objectName: "highlightsEmpty"
                anchors.fill: parent
                visible: !tab.vm.hasSummary
                enabled: !tab.vm.isGeneratingSummary
                systemImage: "sparkles"
                //% "No language-model provider configured"
                title: tab.vm.isProviderMissing ? qsTrId("transcript.highlights.noProvider.title")
                                                //% "No summary yet"
                                                : qsTrId("transcript.highlights.empty.title")
                subtitle: tab.vm.isProviderMissing ? tab.vm.summaryErrorMessage
                                                   //% "Generate a summary and the key points of this transcript."
                                                   : qsTrId("transcript.highlights.empty.subtitle")
                ctaLabel: tab.vm.isProviderMissing ? (tab.vm.canOpenSettings ? qsTrId("transcript.insights.openSettings") : "")
                          //% "Generating…"
                          : tab.vm.isGeneratingSummary ? qsTrId("transcript.highlights.generating")
                          //% "Generate"
                          : qsTrId("transcript.highlights.generate")
                onCtaTriggered: {
                    if (tab.vm.isProviderMissing)
                        tab.vm.openSettings();
                    else
                        tab.vm.generateSummary(false);
                }
            }

            Rectangle {
                objectName: "generatingOverlay"
                anchors.fill: parent
                visible: tab.vm.isGeneratingSummary && (!tab.vm.isStreamingSummary || !tab.vm.hasSummary)
                color: Qt.rgba(StudioPalette.background.r, StudioPalette.background.g, StudioPalette.background.b, 0.6)
                Column {
                    anchors.centerIn: parent
                    spacing: 8
                    BusyIndicator {
                        anchors.horizontalCenter: parent.horizontalCenter
                        running: parent.visible
                    }
                    StudioText {
                        font: StudioFont.sans(11)
                        color: StudioPalette.textDim
                        text: qsTrId("transcript.highlights.generating")
                    }
                }
            }
        }

        Rectangle {
            visible: tab.vm.costCaption.length > 0
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: StudioPalette.border
        }
        RowLayout {
            visible: tab.vm.costCaption.length > 0
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            StudioText {
                objectName: "costCaption"
                Layout.fillWidth: true
                font: StudioFont.sans(11)
                color: StudioPalette.textDim
                text: tab.vm.costCaption
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: StudioPalette.border
        }

        LocalLLMRecoveryHintView {
            visible: tab.vm.recovery.isShown
            vm: tab.vm
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 8
        }

        RowLayout {
            objectName: "highlightsControls"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            spacing: 8

            CorvaneButton {
                id: providerButton
                objectName: "providerMenuButton"
                variant: CorvaneButton.Secondary
                systemImage: "sparkles"
                text: tab.vm.providerTitle
                onClicked: providerMenu.popup(providerButton, 0, providerButton.height)

                Menu {
                    id: providerMenu
                    objectName: "providerMenu"
                    Repeater {
                        model: tab.vm.providers
                        onItemAdded: (index, item) => providerMenu.insertItem(index, item)
                        delegate: MenuItem {
                            required property string configId
                            required property string title
                            required property bool isChecked
                            required property bool isEnabled
                            objectName: "providerItem"
                            text: title
                            checkable: true
                            checked: isChecked
                            enabled: isEnabled
                            onTriggered: tab.vm.chooseProvider(configId)
                        }
                    }
                }
            }
            CorvaneButton {
                id: templateButton
                objectName: "templateButton"
                variant: CorvaneButton.Secondary
                enabled: !tab.vm.isGeneratingSummary
                //% "Template"
                text: qsTrId("transcript.summary.template.label")
                onClicked: templateMenu.popup(templateButton, 0, templateButton.height)

                Menu {
                    id: templateMenu
                    objectName: "templateMenu"
                    Repeater {
                        model: tab.vm.templates
                        onItemAdded: (index, item) => templateMenu.insertItem(index, item)
                        delegate: MenuItem {
                            required property string promptId
                            required property string title
                            objectName: "templateItem"
                            text: title
                            checkable: true
                            checked: promptId === tab.vm.templateId
                            onTriggered: {
                                if (promptId === tab.vm.templateId)
                                    return;
                                tab.pendingPromptId = promptId;
                                templateConfirm.open();
                            }
                        }
                    }
                }
            }
            Item {
                Layout.fillWidth: true
            }
            StudioText {
                objectName: "summaryError"
                visible: tab.vm.summaryErrorMessage.length > 0 && !tab.vm.isProviderMissing
                Layout.maximumWidth: 320
                maximumLineCount: 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                font: StudioFont.sans(11)
                color: StudioPalette.textDim
                text: tab.vm.summaryErrorMessage
            }
            // Without a provider the way to the settings is the empty
            // state's call to action alone. Regenerate wears that call's
            // colour (the primary button's): where both show they start the
            // same run.
            CorvaneButton {
                objectName: "regenerateButton"
                variant: CorvaneButton.Primary
                systemImage: "arrow.clockwise"
                enabled: !tab.vm.isGeneratingSummary
                text: tab.vm.isGeneratingSummary ? qsTrId("transcript.highlights.generating")
                                                 //% "Regenerate"
                                                 : qsTrId("transcript.highlights.regenerate")
                onClicked: tab.vm.generateSummary(false)
            }
        }
    }

    InsightsConfirmDialog {
        id: templateConfirm
        objectName: "templateConfirm"
        parent: Overlay.overlay
        //% "Change the summary template?"
        title: qsTrId("transcript.summary.template.confirm.title")
        //% "The summary and highlights are written again with the new template."
        message: qsTrId("transcript.summary.template.confirm.message")
        //% "Apply"
        confirmText: qsTrId("transcript.summary.template.confirm.apply")
        onConfirmed: tab.vm.applyTemplate(tab.pendingPromptId)
        onClosed: tab.pendingPromptId = ""
    }

    InsightsConfirmDialog {
        objectName: "costConfirm"
        parent: Overlay.overlay
        visible: tab.vm.isShowingCostWarning
        //% "Generate this summary?"
        title: qsTrId("transcript.summary.cost.warning.title")
        message: tab.vm.costWarningMessage
        //% "Generate"
        confirmText: qsTrId("transcript.summary.cost.warning.confirm")
        onConfirmed: tab.vm.confirmCost()
        onRejected: tab.vm.cancelCostWarning()
    }
}
