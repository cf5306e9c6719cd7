pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The services pane: a grid of provider chips (one per kind, with its
// configured count) that opens the sheet for a new provider, the configured
// providers (edit, delete after a confirmation), and the cost warning
// threshold under Advanced. The sheet is the pane view model's one sheet of
// the current presentation.
StudioSettingsPane {
    id: screen

    required property ServicesSettingsViewModel viewModel

    screenModel: screen.viewModel

    property string pendingDeleteId: ""
    property bool advancedExpanded: false

    //% "Connect the language-model providers that write your summaries and answer your questions. Keys stay in the system keyring."
    intro: qsTrId("settings.services.subtitle")

    StudioSettingsSection {
        boxed: false
        //% "Add a provider"
        title: qsTrId("settings.services.addProvider.section")
        GridLayout {
            id: chipGrid
            objectName: "providerChips"
            Layout.fillWidth: true
            columns: Math.max(1, Math.floor((width + 12) / (150 + 12)))
            columnSpacing: 12
            rowSpacing: 12
            Repeater {
                model: screen.viewModel.chips
                delegate: Item {
                    id: chipCell
                    required property string kind
                    required property string label
                    required property string symbol
                    required property int configuredCount
                    required property bool validated
                    Layout.fillWidth: true
                    implicitHeight: chipTile.implicitHeight
                    implicitWidth: chipTile.implicitWidth
                    ProviderChip {
                        id: chipTile
                        objectName: "chip-" + chipCell.kind
                        anchors.fill: parent
                        name: chipCell.label
                        systemImage: chipCell.symbol
                        isSelected: false
                        configuredCount: chipCell.configuredCount
                        isValidated: chipCell.validated
                        onActivated: screen.viewModel.presentNew(chipCell.kind)
                    }
                }
            }
        }
    }
    StudioSettingsSection {
        boxed: false
        //% "Configured providers"
        title: qsTrId("settings.services.configured.section")
        Repeater {
            model: screen.viewModel.configs
            delegate: ConfiguredProviderRow {
                id: providerRow
                Layout.fillWidth: true
                onEdit: screen.viewModel.presentEdit(providerRow.configID)
                onRemove: {
                    screen.pendingDeleteId = providerRow.configID;
                    confirmDelete.open();
                }
            }
        }
        Rectangle {
            objectName: "emptyConfigured"
            visible: screen.viewModel.configs.count === 0
            Layout.fillWidth: true
            implicitHeight: emptyColumn.implicitHeight + 24
            radius: 10
            color: "transparent"
            border.color: StudioPalette.border
            border.width: 1
            ColumnLayout {
                id: emptyColumn
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 4
                StudioText {
                    font: StudioFont.sans(13, Font.Medium)
                    color: SystemColorToken.secondary
                    //% "No providers yet"
                    text: qsTrId("settings.services.configured.empty.title")
                }
                StudioText {
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    font: StudioFont.sans(11)
                    color: StudioPalette.textFaint
                    //% "Choose a provider above to add it."
                    text: qsTrId("settings.services.configured.empty.subtitle")
                }
            }
        }
    }
    StudioSettingsSection {
        RowLayout {
            objectName: "advancedToggle"
            spacing: 6
            StudioSymbol {
                name: screen.advancedExpanded ? "chevron.down" : "chevron.right"
                color: StudioPalette.text
            }
            StudioText {
                font: StudioFont.sans(13, Font.DemiBold)
                color: StudioPalette.text
                //% "Advanced"
                text: qsTrId("settings.services.cost.advanced")
            }
            TapHandler {
                onTapped: screen.advancedExpanded = !screen.advancedExpanded
            }
        }
        CostThresholdField {
            Layout.fillWidth: true
            Layout.topMargin: 8
            visible: screen.advancedExpanded
            viewModel: screen.viewModel
        }
    }

    StudioConfirmation {
        id: confirmDelete
        objectName: "confirmDeleteProvider"
        //% "Delete this provider?"
        title: qsTrId("settings.services.row.deleteConfirm.title")
        //% "The provider and its key are removed. Summaries that used it fall back to the default provider."
        message: qsTrId("settings.services.row.deleteConfirm.message")
        onConfirmed: screen.viewModel.deleteConfig(screen.pendingDeleteId)
        onClosed: screen.pendingDeleteId = ""
    }

    Dialog {
        id: sheetDialog
        objectName: "providerSheet"
        parent: screen.contentArea
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.CloseOnEscape
        visible: screen.viewModel.sheet !== null
        width: Math.min(screen.width - 24, 560)
        onRejected: screen.viewModel.dismissSheet()
        // One sheet per presentation: rebuilt only when the pane's sheet
        // view model changes, never by a refresh of the list.
        contentItem: ColumnLayout {
            objectName: "providerSheetContent"
            Repeater {
                model: screen.viewModel.sheet !== null ? 1 : 0
                delegate: ProviderConfigSheet {
                    Layout.fillWidth: true
                    vm: screen.viewModel.sheet
                    onCancelled: screen.viewModel.dismissSheet()
                }
            }
        }
    }

    StudioSheet {
        objectName: "servicesError"
        width: 400
        visible: screen.viewModel.errorMessage.length > 0 && screen.viewModel.sheet === null
        //% "Services"
        title: qsTrId("settings.services.error.title")
        onClosed: screen.viewModel.clearError()
        StudioText {
            objectName: "servicesErrorText"
            width: parent.width
            wrapMode: Text.Wrap
            font: StudioFont.sans(13)
            color: StudioPalette.text
            text: screen.viewModel.errorMessage
        }
        footer: RowLayout {
            spacing: 8
            Item {
                Layout.fillWidth: true
            }
            CorvaneButton {
                objectName: "servicesErrorDone"
                //% "Done"
                text: qsTrId("common.done")
                onClicked: screen.viewModel.clearError()
            }
            Item {
                Layout.preferredWidth: 12
                Layout.preferredHeight: 52
            }
        }
    }
}
