pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The disk usage panel, pushed over the advanced pane: what the recordings,
// the speech models and the caches take (and their total), then the two
// clean-up policies. A policy's switch only reveals its controls; each run
// starts from its button and a confirmation (the delete confirmation lists
// the files it removes). A run's outcome stays under its policy until the
// next run; while one runs the run buttons wait.
StudioSettingsPane {
    id: panel
    //% "Disk Usage"
    title: qsTrId("settings.advanced.diskUsage.section.title")

    property DiskUsagePanelViewModel viewModel: null
    signal back

    readonly property bool hasModel: panel.viewModel !== null
    readonly property bool running: panel.hasModel && panel.viewModel.isRunning

    // The delete confirmation opens once the files it lists are known.
    property DiskUsagePanelViewModel followed: null
    function follow() {
        if (panel.viewModel !== null && panel.followed !== panel.viewModel) {
            panel.viewModel.deletionListed.connect(deleteConfirmation.open)
            panel.followed = panel.viewModel
        }
    }
    onViewModelChanged: panel.follow()
    Component.onCompleted: panel.follow()

    CorvaneButton {
        objectName: "diskUsageBack"
        variant: CorvaneButton.Secondary
        systemImage: "chevron.left"
        //% "Advanced"
        text: qsTrId("settings.advanced.diskUsage.back")
        onClicked: panel.back()
    }

    StudioSettingsSection {
        objectName: "diskUsageSummary"
        //% "Total"
        title: qsTrId("settings.advanced.diskUsage.summary.total")

        SizeRow {
            objectName: "diskUsageRecordings"
            //% "Recordings"
            label: qsTrId("settings.advanced.diskUsage.category.recordings")
            value: panel.hasModel ? panel.viewModel.recordingsText : ""
        }
        SizeRow {
            objectName: "diskUsageModels"
            //% "Speech models"
            label: qsTrId("settings.advanced.diskUsage.category.models")
            value: panel.hasModel ? panel.viewModel.modelsText : ""
        }
        SizeRow {
            objectName: "diskUsageCaches"
            //% "Caches"
            label: qsTrId("settings.advanced.diskUsage.category.caches")
            value: panel.hasModel ? panel.viewModel.cachesText : ""
        }
        SizeRow {
            objectName: "diskUsageTotal"
            label: qsTrId("settings.advanced.diskUsage.summary.total")
            value: panel.hasModel ? panel.viewModel.totalText : ""
            total: true
        }
        BusyIndicator {
            objectName: "diskUsageProgress"
            implicitWidth: 28
            implicitHeight: 28
            visible: panel.hasModel && !panel.viewModel.hasReport && panel.viewModel.isRefreshing
            running: visible
        }
        StudioText {
            objectName: "diskUsageError"
            Layout.fillWidth: true
            visible: panel.hasModel && !panel.viewModel.hasReport && !panel.viewModel.isRefreshing
                     && panel.viewModel.lastError.length > 0
            wrapMode: Text.WordWrap
            font: StudioFont.sans(12)
            color: SystemColorToken.red
            text: panel.hasModel ? panel.viewModel.lastError : ""
        }
    }

    StudioSettingsSection {
        objectName: "diskUsageArchiveGroup"
        StudioSwitch {
            objectName: "diskUsageArchiveSwitch"
            Layout.fillWidth: true
            //% "Move old recordings to the archive"
            text: qsTrId("settings.advanced.diskUsage.policy.archive.title")
            checked: panel.hasModel && panel.viewModel.archivePolicyEnabled
            onToggled: panel.viewModel.archivePolicyEnabled = checked
        }
        RowLayout {
            Layout.fillWidth: true
            visible: panel.hasModel && panel.viewModel.archivePolicyEnabled
            spacing: 12
            StudioText {
                id: stepperLabel
                objectName: "diskUsageDaysLabel"
                Layout.fillWidth: true
                font: StudioFont.sans(13)
                //% "Older than %1 days"
                text: qsTrId("settings.advanced.diskUsage.policy.archive.stepper %lld")
                      .arg(panel.hasModel ? panel.viewModel.archiveDaysThreshold : 0)
            }
            SpinBox {
                objectName: "diskUsageDays"
                from: panel.hasModel ? panel.viewModel.minimumArchiveDays : 30
                to: panel.hasModel ? panel.viewModel.maximumArchiveDays : 365
                stepSize: panel.hasModel ? panel.viewModel.archiveDaysStep : 30
                value: panel.hasModel ? panel.viewModel.archiveDaysThreshold : 90
                Accessible.name: stepperLabel.text
                onValueModified: panel.viewModel.archiveDaysThreshold = value
            }
        }
        RunButton {
            objectName: "diskUsageArchiveRun"
            visible: panel.hasModel && panel.viewModel.archivePolicyEnabled
            onClicked: archiveConfirmation.open()
        }
        Outcome {
            objectName: "diskUsageArchiveOutcome"
            policy: "archive"
        }
    }

    StudioSettingsSection {
        objectName: "diskUsageDeleteGroup"
        StudioSwitch {
            objectName: "diskUsageDeleteSwitch"
            Layout.fillWidth: true
            //% "Delete the audio of exported recordings"
            text: qsTrId("settings.advanced.diskUsage.policy.deleteExported.title")
            checked: panel.hasModel && panel.viewModel.deleteExportedEnabled
            onToggled: panel.viewModel.deleteExportedEnabled = checked
        }
        RunButton {
            objectName: "diskUsageDeleteRun"
            visible: panel.hasModel && panel.viewModel.deleteExportedEnabled
            onClicked: panel.viewModel.prepareDeleteExported()
        }
        Outcome {
            objectName: "diskUsageDeleteOutcome"
            policy: "deleteExported"
        }
    }

    ConfirmationDialog {
        id: archiveConfirmation
        objectName: "diskUsageArchiveConfirmation"
        onConfirmed: panel.viewModel.runArchivePolicy(panel.viewModel.archiveDaysThreshold)
    }

    ConfirmationDialog {
        id: deleteConfirmation
        objectName: "diskUsageDeleteConfirmation"
        listsFiles: true
        onConfirmed: panel.viewModel.runDeleteExportedPolicy()
    }

    component SizeRow: RowLayout {
        id: sizeRow
        property string label
        property string value
        property bool total: false
        Layout.fillWidth: true
        visible: panel.hasModel && panel.viewModel.hasReport
        spacing: 12
        StudioText {
            Layout.fillWidth: true
            font: sizeRow.total ? StudioFont.sans(13, Font.Bold) : StudioFont.sans(13)
            text: sizeRow.label
        }
        StudioText {
            objectName: sizeRow.objectName + "Value"
            font: sizeRow.total ? StudioFont.sans(13, Font.Bold) : StudioFont.sans(13)
            color: sizeRow.total ? SystemColorToken.primary : SystemColorToken.secondary
            text: sizeRow.value
        }
    }

    component RunButton: CorvaneButton {
        variant: CorvaneButton.Secondary
        enabled: !panel.running
        //% "Run Now"
        text: qsTrId("settings.advanced.diskUsage.policy.runButton")
    }

    component Outcome: StudioText {
        id: outcome
        property string policy
        Layout.fillWidth: true
        visible: panel.hasModel && panel.viewModel.runPolicy === outcome.policy
                 && panel.viewModel.runMessage.length > 0
        wrapMode: Text.WordWrap
        font: StudioFont.sans(12)
        color: panel.hasModel && panel.viewModel.runFailed ? SystemColorToken.red : SystemColorToken.secondary
        text: panel.hasModel ? panel.viewModel.runMessage : ""
    }

    component ConfirmationDialog: StudioConfirmation {
        id: dialog
        property bool listsFiles: false
        //% "Continue"
        actionText: qsTrId("settings.advanced.diskUsage.confirmAlert.continueButton")
        cancelButton.objectName: dialog.objectName + "Cancel"
        actionButton.objectName: dialog.objectName + "Continue"
        //% "Run this clean-up?"
        title: qsTrId("settings.advanced.diskUsage.confirmAlert.title")
        //% "Files are moved or deleted on disk. This cannot be undone from Corvane."
        message: qsTrId("settings.advanced.diskUsage.confirmAlert.body")
        details: [
            StudioText {
                objectName: "diskUsageDeletionSummary"
                Layout.fillWidth: true
                visible: dialog.listsFiles
                font: StudioFont.sans(12, Font.DemiBold)
                wrapMode: Text.Wrap
                text: !panel.hasModel ? ""
                      : panel.viewModel.deletionFiles.count === 0
                        //% "No exported recording has audio to delete."
                        ? qsTrId("settings.advanced.diskUsage.confirmAlert.noFiles")
                        //% "%n file(s) (%1) will be deleted:"
                        : qsTrId("settings.advanced.diskUsage.confirmAlert.files", panel.viewModel.deletionFiles.count)
                          .arg(panel.viewModel.deletionTotalText)
            },
            ListView {
                objectName: "diskUsageDeletionList"
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(contentHeight, 160)
                visible: dialog.listsFiles && count > 0
                clip: true
                model: dialog.listsFiles && panel.hasModel ? panel.viewModel.deletionFiles : null
                delegate: RowLayout {
                    id: fileRow
                    required property string name
                    required property string title
                    required property string sizeText
                    width: ListView.view.width
                    spacing: 8
                    StudioText {
                        Layout.fillWidth: true
                        font: StudioFont.mono(11)
                        elide: Text.ElideMiddle
                        text: fileRow.name
                    }
                    StudioText {
                        font: StudioFont.sans(11)
                        color: SystemColorToken.secondary
                        text: fileRow.sizeText
                    }
                }
            }
        ]
    }
}
