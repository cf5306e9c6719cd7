pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The translation pane: which providers are ready, the DeepL key (save,
// remove, test) with its usage and plan, the default provider and the cost
// threshold. Each showing reloads the key's state and the usage.
StudioSettingsPane {
    id: pane

    required property TranslationSettingsViewModel viewModel

    Component.onCompleted: pane.viewModel.appear()

    StudioSettingsSection {
        objectName: "providersGroup"
        //% "Providers"
        title: qsTrId("translation.settings.providers.header")
        //% "Whisper translates speech into English on this computer. DeepL translates text into many languages over the internet."
        footer: qsTrId("translation.settings.providers.footer")
        ProviderRow {
            objectName: "whisperRow"
            symbol: "laptopcomputer"
            //% "Whisper (on this computer)"
            label: qsTrId("translation.provider.whisper.label")
            available: pane.viewModel.whisperAvailable
            //% "Needs a default speech model"
            unavailableText: qsTrId("translation.settings.providers.whisper.unavailable")
        }
        ProviderRow {
            objectName: "deepLRow"
            symbol: "cloud"
            //% "DeepL"
            label: qsTrId("translation.provider.deepl.label")
            available: pane.viewModel.deepLAvailable
            //% "No key stored"
            unavailableText: qsTrId("translation.settings.providers.deepl.notConfigured")
        }
    }

    StudioSettingsSection {
        objectName: "deepLGroup"
        //% "DeepL"
        title: qsTrId("translation.deepl.section.header")
        //% "The key is kept in the system keyring. Texts you translate with DeepL are sent to DeepL."
        footer: qsTrId("translation.deepl.section.footer")
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            TextField {
                id: keyField
                objectName: "deepLKeyField"
                Layout.fillWidth: true
                echoMode: TextInput.Password
                enabled: pane.viewModel.hasCredentialStore
                //% "DeepL API key"
                placeholderText: qsTrId("translation.deepl.key.placeholder")
                Accessible.name: qsTrId("translation.deepl.key.placeholder")
                text: pane.viewModel.keyBuffer
                onTextEdited: pane.viewModel.keyBuffer = keyField.text
                onAccepted: pane.viewModel.saveKey()
            }
            CorvaneButton {
                objectName: "deepLSaveButton"
                enabled: pane.viewModel.canSaveKey
                //% "Save"
                text: qsTrId("translation.deepl.key.save")
                onClicked: pane.viewModel.saveKey()
            }
            CorvaneButton {
                objectName: "deepLRemoveButton"
                visible: pane.viewModel.hasStoredKey
                enabled: !pane.viewModel.keyBusy
                variant: CorvaneButton.Destructive
                systemImage: "trash"
                //% "Remove Key"
                Accessible.name: qsTrId("translation.deepl.key.remove")
                onClicked: removeKeyConfirmation.open()
            }
        }
        StudioText {
            objectName: "deepLKeyProblem"
            Layout.fillWidth: true
            visible: pane.viewModel.keyProblem.length > 0
            wrapMode: Text.WordWrap
            font: StudioFont.sans(11)
            color: StudioPalette.red
            text: pane.viewModel.keyProblem
        }
        DeepLConnectButton {
            objectName: "deepLConnect"
            Layout.fillWidth: true
            visible: pane.viewModel.canTestConnection
            connection: pane.viewModel.connection
        }
        ColumnLayout {
            objectName: "deepLUsage"
            Layout.fillWidth: true
            visible: pane.viewModel.hasUsage
            spacing: 4
            RowLayout {
                Layout.fillWidth: true
                spacing: 6
                StudioSymbol {
                    name: "chart.bar"
                    size: 14
                    color: StudioPalette.text
                }
                StudioText {
                    font: StudioFont.sans(13)
                    color: StudioPalette.text
                    //% "Characters this period"
                    text: qsTrId("translation.deepl.usage.label")
                }
                Item {
                    Layout.fillWidth: true
                }
                StudioText {
                    objectName: "deepLUsageText"
                    font: StudioFont.mono(12)
                    color: StudioPalette.textDim
                    text: pane.viewModel.usageText
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Item {
                    Layout.fillWidth: true
                }
                Rectangle {
                    implicitWidth: plan.implicitWidth + 16
                    implicitHeight: plan.implicitHeight + 4
                    radius: height / 2
                    color: SystemColorToken.controlBackground
                    StudioText {
                        id: plan
                        objectName: "deepLPlan"
                        anchors.centerIn: parent
                        font: StudioFont.sans(11)
                        color: SystemColorToken.primary
                        text: pane.viewModel.planText
                    }
                }
            }
        }
    }

    StudioSettingsSection {
        objectName: "defaultProviderGroup"
        //% "Default provider"
        title: qsTrId("translation.settings.defaultProvider.header")
        //% "New translations use this provider. Only providers that are ready are offered."
        footer: qsTrId("translation.settings.defaultProvider.footer")
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            StudioText {
                font: StudioFont.sans(13)
                color: StudioPalette.text
                //% "Translate with"
                text: qsTrId("translation.settings.defaultProvider.label")
            }
            Item {
                Layout.fillWidth: true
            }
            StudioPicker {
                id: providerPicker
                objectName: "defaultProviderPicker"
                Layout.preferredWidth: 240
                model: pane.viewModel.providers
                textRole: "title"
                valueRole: "value"
                currentIndex: pane.viewModel.defaultProviderIndex
                enabled: count > 0
                // An empty box read as broken while no provider is ready.
                //% "None ready"
                displayText: count === 0 ? qsTrId("translation.settings.defaultProvider.noneReady")
                                         : currentIndex < 0 ? "" : currentText
                Accessible.name: qsTrId("translation.settings.defaultProvider.label")
                onActivated: pane.viewModel.defaultProviderID = providerPicker.currentValue
            }
        }
    }

    StudioSettingsSection {
        objectName: "costGroup"
        //% "Cost warning"
        title: qsTrId("translation.settings.cost.header")
        //% "A DeepL translation expected to cost more than this asks first. Characters within the free allowance cost nothing."
        footer: qsTrId("translation.settings.cost.footer")
        RowLayout {
            objectName: "thresholdRow"
            Layout.fillWidth: true
            spacing: 8
            StudioText {
                font: StudioFont.sans(13)
                color: StudioPalette.text
                //% "Ask before translations costing more than"
                text: qsTrId("translation.settings.cost.threshold.label")
            }
            Item {
                Layout.fillWidth: true
            }
            StudioText {
                objectName: "thresholdValue"
                font: StudioFont.mono(12)
                color: StudioPalette.textDim
                text: pane.viewModel.thresholdText
            }
            CorvaneButton {
                objectName: "thresholdDown"
                variant: CorvaneButton.Secondary
                text: "−"
                enabled: pane.viewModel.softWarningThreshold > pane.viewModel.thresholdMinimum + 0.001
                //% "Lower the threshold"
                Accessible.name: qsTrId("translation.settings.cost.decrement")
                onClicked: pane.viewModel.stepThreshold(-1)
            }
            CorvaneButton {
                objectName: "thresholdUp"
                variant: CorvaneButton.Secondary
                text: "+"
                enabled: pane.viewModel.softWarningThreshold < pane.viewModel.thresholdMaximum - 0.001
                //% "Raise the threshold"
                Accessible.name: qsTrId("translation.settings.cost.increment")
                onClicked: pane.viewModel.stepThreshold(1)
            }
        }
    }

    // The key cannot be read back once removed: it is asked first.
    StudioConfirmation {
        id: removeKeyConfirmation
        objectName: "deepLRemoveConfirmation"
        //% "Remove the DeepL key?"
        title: qsTrId("translation.settings.deepL.removeConfirm.title")
        //% "The key is deleted from the keyring. DeepL translations stop until a key is saved again."
        message: qsTrId("translation.settings.deepL.removeConfirm.message")
        //% "Remove Key"
        actionText: qsTrId("translation.deepl.key.remove")
        cancelButton.objectName: "deepLRemoveCancel"
        actionButton.objectName: "deepLRemoveConfirm"
        onConfirmed: pane.viewModel.removeKey()
    }

    StudioSheet {
        objectName: "deepLKeychainError"
        width: 400
        visible: pane.viewModel.keychainErrorMessage.length > 0
        onClosed: pane.viewModel.clearKeychainError()
        //% "The DeepL key could not be changed"
        title: qsTrId("translation.settings.deepL.error.title")
        StudioText {
            objectName: "deepLKeychainErrorText"
            width: parent.width
            wrapMode: Text.Wrap
            font: StudioFont.sans(13)
            color: StudioPalette.text
            text: pane.viewModel.keychainErrorMessage
        }
        footer: RowLayout {
            spacing: 8
            Item {
                Layout.fillWidth: true
            }
            CorvaneButton {
                objectName: "deepLKeychainErrorDone"
                //% "Done"
                text: qsTrId("common.done")
                onClicked: pane.viewModel.clearKeychainError()
            }
            Item {
                Layout.preferredWidth: 12
                Layout.preferredHeight: 52
            }
        }
    }

    component ProviderRow: RowLayout {
        id: row

        property string symbol
        property string label
        property bool available
        property string unavailableText

        Layout.fillWidth: true
        spacing: 8
        StudioSymbol {
            name: row.symbol
            size: 14
            color: StudioPalette.text
        }
        StudioText {
            font: StudioFont.sans(13)
            color: StudioPalette.text
            text: row.label
        }
        Item {
            Layout.fillWidth: true
        }
        StudioText {
            objectName: row.objectName + "Status"
            font: StudioFont.sans(11)
            color: row.available ? StudioPalette.accent : StudioPalette.textDim
            //% "Ready"
            text: row.available ? qsTrId("translation.settings.providers.available") : row.unavailableText
        }
    }
}
