pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The run history: the latest runs of the local AI commands, newest first,
// each with its title, when it ran, its outcome capsule and counts; a click
// opens its commands (outcome, duration, exit code, error, output sample).
// Clear empties the history after a confirmation; Done closes the sheet.
// Open while the pane has a run history model.
StudioSheet {
    id: sheet

    property IntegrationsSettingsViewModel viewModel: null
    readonly property LocalAIIngestRunHistoryViewModel history: sheet.viewModel !== null ? sheet.viewModel.runHistory : null
    // For tests: the clear confirmation.
    readonly property alias clearAlert: clearAlert

    objectName: "runHistorySheet"
    width: Math.min(600, parent ? parent.width - 40 : 600)
    height: Math.min(620, parent ? parent.height - 40 : 620)
    onHistoryChanged: sheet.history !== null ? sheet.open() : sheet.close()
    onClosed: {
        if (sheet.history !== null)
            sheet.viewModel.closeRunHistory();
    }
    onOpened: sheet.viewModel.sheetShown("runHistory")

    StudioConfirmation {
        id: clearAlert
        objectName: "clearHistoryAlert"
        //% "Clear the run history?"
        title: qsTrId("localAIIngest.runHistory.clear.alert.title")
        //% "Every recorded run is removed. Your commands and notes stay as they are."
        message: qsTrId("localAIIngest.runHistory.clear.alert.message")
        //% "Clear History"
        actionText: qsTrId("localAIIngest.runHistory.clear.alert.confirm")
        cancelButton.objectName: "clearHistoryCancel"
        actionButton.objectName: "clearHistoryConfirm"
        onConfirmed: sheet.history.clear()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            CorvaneButton {
                objectName: "runHistoryDone"
                variant: CorvaneButton.Secondary
                //% "Done"
                text: qsTrId("common.done")
                onClicked: sheet.viewModel.closeRunHistory()
            }
            StudioText {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                font: StudioFont.sans(15, Font.DemiBold)
                color: StudioPalette.text
                //% "Run History"
                text: qsTrId("localAIIngest.runHistory.title")
            }
            CorvaneButton {
                objectName: "clearHistoryButton"
                variant: CorvaneButton.Destructive
                systemImage: "trash"
                enabled: runList.count > 0
                //% "Clear"
                text: qsTrId("localAIIngest.runHistory.clear.button")
                onClicked: clearAlert.open()
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "runHistoryLoading"
                anchors.centerIn: parent
                running: visible
                visible: sheet.history !== null && sheet.history.loading
            }
            StudioEmptyState {
                objectName: "runHistoryNoVault"
                anchors.fill: parent
                visible: sheet.history !== null && !sheet.history.loading && !sheet.history.hasVault
                systemImage: "questionmark.folder"
                //% "No vault folder"
                title: qsTrId("localAIIngest.runHistory.empty.noVault.title")
                //% "Runs are recorded in the vault. Choose a vault folder in the Export settings."
                subtitle: qsTrId("localAIIngest.runHistory.empty.noVault.subtitle")
            }
            StudioEmptyState {
                objectName: "runHistoryEmpty"
                anchors.fill: parent
                visible: sheet.history !== null && !sheet.history.loading && sheet.history.hasVault && runList.count === 0
                systemImage: "tray"
                //% "No runs yet"
                title: qsTrId("localAIIngest.runHistory.empty.title")
                //% "Runs appear here after your commands run over an exported note."
                subtitle: qsTrId("localAIIngest.runHistory.empty.subtitle")
            }
            ListView {
                id: runList
                objectName: "runList"
                anchors.fill: parent
                visible: sheet.history !== null && !sheet.history.loading && count > 0
                clip: true
                spacing: 2
                model: sheet.history !== null ? sheet.history.runs : null
                delegate: Rectangle {
                    id: run
                    required property string rowId
                    required property string title
                    required property string when
                    required property string capsule
                    required property string capsuleTone
                    required property string rollup
                    required property bool expanded
                    required property var commands

                    readonly property color tint: run.capsuleTone === "partial" ? SystemColorToken.orange
                        : run.capsuleTone === "succeeded" ? SystemColorToken.green : SystemColorToken.secondary

                    objectName: "runRow-" + run.title
                    width: ListView.view ? ListView.view.width : 0
                    implicitHeight: runColumn.implicitHeight + 16
                    radius: 6
                    color: StudioPalette.surface
                    border.width: StudioMetrics.borderWidth
                    border.color: StudioPalette.border

                    TapHandler {
                        onTapped: sheet.history.toggleExpanded(run.rowId)
                    }

                    ColumnLayout {
                        id: runColumn
                        x: 10
                        y: 8
                        width: run.width - 20
                        spacing: 4

                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 12
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                StudioText {
                                    objectName: "runTitle"
                                    Layout.fillWidth: true
                                    font: StudioFont.sans(13)
                                    color: StudioPalette.text
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    text: run.title
                                }
                                StudioText {
                                    font: StudioFont.sans(11)
                                    color: SystemColorToken.secondary
                                    text: run.when
                                }
                            }
                            Rectangle {
                                objectName: "runCapsule"
                                implicitWidth: capsuleText.implicitWidth + 16
                                implicitHeight: capsuleText.implicitHeight + 4
                                radius: height / 2
                                color: Qt.rgba(run.tint.r, run.tint.g, run.tint.b, 0.18)
                                StudioText {
                                    id: capsuleText
                                    objectName: "runCapsuleText"
                                    anchors.centerIn: parent
                                    font: StudioFont.sans(11, Font.DemiBold)
                                    color: run.tint
                                    text: run.capsule
                                }
                            }
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            StudioText {
                                Layout.fillWidth: true
                                font: StudioFont.sans(11)
                                color: SystemColorToken.secondary
                                text: run.rollup
                            }
                            StudioSymbol {
                                name: run.expanded ? "chevron.down" : "chevron.right"
                                size: 11
                                color: SystemColorToken.secondary
                            }
                        }
                        ColumnLayout {
                            objectName: "runCommands"
                            Layout.fillWidth: true
                            Layout.topMargin: 4
                            visible: run.expanded
                            spacing: 4
                            Repeater {
                                model: run.expanded ? run.commands : []
                                delegate: ColumnLayout {
                                    id: block
                                    required property var modelData
                                    readonly property color outcomeColor: block.modelData.outcome === "succeeded" ? SystemColorToken.green
                                        : block.modelData.outcome === "failed" ? SystemColorToken.red : SystemColorToken.secondary
                                    objectName: "commandBlock-" + block.modelData.name
                                    Layout.fillWidth: true
                                    Layout.leftMargin: 8
                                    spacing: 2
                                    RowLayout {
                                        Layout.fillWidth: true
                                        spacing: 8
                                        StudioText {
                                            font: StudioFont.sans(13)
                                            color: StudioPalette.text
                                            text: block.modelData.name
                                        }
                                        StudioText {
                                            objectName: "commandOutcome"
                                            font: StudioFont.sans(11)
                                            color: block.outcomeColor
                                            text: block.modelData.outcomeText
                                        }
                                        Item {
                                            Layout.fillWidth: true
                                        }
                                        StudioText {
                                            font: StudioFont.mono(11)
                                            color: SystemColorToken.secondary
                                            text: block.modelData.duration
                                        }
                                    }
                                    StudioText {
                                        visible: text.length > 0
                                        font: StudioFont.sans(11)
                                        color: SystemColorToken.secondary
                                        text: block.modelData.exitCode
                                    }
                                    TextEdit {
                                        objectName: "commandError"
                                        Layout.fillWidth: true
                                        visible: text.length > 0
                                        readOnly: true
                                        selectByMouse: true
                                        wrapMode: TextEdit.Wrap
                                        font: StudioFont.mono(11)
                                        color: Qt.rgba(SystemColorToken.red.r, SystemColorToken.red.g, SystemColorToken.red.b, 0.9)
                                        text: block.modelData.error
                                    }
                                    TextEdit {
                                        objectName: "commandOutput"
                                        Layout.fillWidth: true
                                        visible: text.length > 0
                                        readOnly: true
                                        selectByMouse: true
                                        wrapMode: TextEdit.Wrap
                                        font: StudioFont.mono(11)
                                        color: SystemColorToken.secondary
                                        text: block.modelData.output
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
