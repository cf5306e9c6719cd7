pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The dictation pane: whether the keyboard can be listened to, the switch,
// the dictation key (a preset or a recorded chord), hold or toggle, where the
// overlay shows, the engine; the history switch; the AI service and spelling
// correction; and, folded away, how text is delivered, how much history is
// kept and the typing delay. Every control writes its setting at once.
StudioSettingsPane {
    id: pane

    required property DictationSettingsViewModel viewModel
    // The advanced group is folded each time the pane opens.
    property bool advancedExpanded: false

    readonly property bool accessibilityWarning: pane.viewModel.useAccessibilityInsertion
        && !pane.viewModel.accessibilityGranted

    Component.onCompleted: pane.viewModel.appear()

    StudioSettingsSection {
        RowLayout {
            objectName: "dictationInputMonitoring"
            Layout.fillWidth: true
            Layout.topMargin: 2
            Layout.bottomMargin: 2
            spacing: 12
            StudioSymbol {
                objectName: "dictationInputMonitoringIcon"
                name: pane.viewModel.inputMonitoringGranted ? "checkmark.circle.fill"
                    : "exclamationmark.triangle.fill"
                color: pane.viewModel.inputMonitoringGranted ? StudioPalette.green : SystemColorToken.orange
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                StudioText {
                    Layout.fillWidth: true
                    font: StudioFont.sans(13, Font.DemiBold)
                    //% "Keyboard Listening"
                    text: qsTrId("dictation.inputMonitoring.title")
                }
                StudioSettingsNote {
                    objectName: "dictationInputMonitoringStatus"
                    //% "Corvane hears your dictation key in every app."
                    readonly property string grantedText: qsTrId("dictation.inputMonitoring.granted")
                    //% "Corvane cannot hear the keyboard in this session. The dictation key needs an X11 session (or XWayland)."
                    readonly property string requiredText: qsTrId("dictation.inputMonitoring.required")
                    text: pane.viewModel.inputMonitoringGranted ? grantedText : requiredText
                }
                StudioSettingsNote {
                    objectName: "dictationSessionType"
                    visible: pane.viewModel.sessionType.length > 0
                    //% "Session: %1"
                    text: qsTrId("dictation.inputMonitoring.session")
                        .arg(pane.viewModel.sessionType === "wayland" ? "Wayland" : "X11")
                }
            }
            CorvaneButton {
                objectName: "dictationInputMonitoringGrant"
                visible: !pane.viewModel.inputMonitoringGranted && pane.viewModel.inputMonitoringGate !== null
                //% "Grant Access…"
                text: qsTrId("dictation.inputMonitoring.grant")
                onClicked: inputMonitoringGate.open()
            }
            CorvaneButton {
                objectName: "dictationRunSetup"
                visible: pane.viewModel.canRunSetup
                variant: CorvaneButton.Secondary
                //% "Set Up…"
                text: qsTrId("dictation.settings.runSetup")
                onClicked: pane.viewModel.runSetup()
            }
        }
        TitledSwitch {
            switchName: "dictationEnabled"
            //% "Enable hotkey dictation"
            title: qsTrId("dictation.settings.enable.title")
            checked: pane.viewModel.enabled
            onToggled: value => pane.viewModel.enabled = value
        }
        PickerRow {
            pickerName: "dictationKeyPreset"
            //% "Dictation key"
            label: qsTrId("dictation.settings.dictationKey.title")
            options: [
                //% "Right Super"
                { value: "commandRight", text: qsTrId("dictation.settings.dictationKey.commandRight") },
                //% "Right Alt"
                { value: "optionRight", text: qsTrId("dictation.settings.dictationKey.optionRight") },
                //% "Custom shortcut"
                { value: "custom", text: qsTrId("dictation.settings.dictationKey.custom") }
            ]
            current: pane.viewModel.shownKeyPreset
            onChosen: value => pane.viewModel.keyPreset = value
        }
        RowLayout {
            objectName: "dictationCustomShortcut"
            Layout.fillWidth: true
            visible: pane.viewModel.shownKeyPreset === "custom"
            spacing: 12
            StudioText {
                Layout.fillWidth: true
                font: StudioFont.sans(13)
                //% "Shortcut"
                text: qsTrId("dictation.settings.customShortcut.title")
            }
            KeystrokeCaptureField {
                id: captureField
                objectName: "dictationChordField"
                Layout.maximumWidth: 320
                Layout.preferredWidth: 320
                chord: pane.viewModel.customChord
                onChordCaptured: storageString => refusedHint.visible = !pane.viewModel.recordCustomChord(storageString)
                onChordRefused: refusedHint.visible = true
                onIsRecordingChanged: if (isRecording) refusedHint.visible = false
            }
        }
        StudioSettingsNote {
            id: refusedHint
            objectName: "dictationChordRefused"
            visible: false
            color: SystemColorToken.orange
            //% "Use a shortcut with Ctrl, Alt or Super, so it does not take keys away from typing."
            text: qsTrId("dictation.settings.customShortcut.refused")
        }
        PickerRow {
            pickerName: "dictationActivationMode"
            //% "Activation"
            label: qsTrId("dictation.settings.activationMode.title")
            options: [
                //% "Hold to talk"
                { value: "pushToTalk", text: qsTrId("dictation.settings.activationMode.pushToTalk") },
                //% "Press to start and stop"
                { value: "toggle", text: qsTrId("dictation.settings.activationMode.toggle") }
            ]
            current: pane.viewModel.activationMode
            onChosen: value => pane.viewModel.activationMode = value
        }
        PickerRow {
            pickerName: "dictationOverlayPosition"
            //% "Overlay position"
            label: qsTrId("dictation.settings.overlayPosition.title")
            options: [
                //% "Top of screen"
                { value: "topOfScreen", text: qsTrId("dictation.settings.overlayPosition.topOfScreen") },
                //% "Bottom of screen"
                { value: "bottomOfScreen", text: qsTrId("dictation.settings.overlayPosition.bottomOfScreen") },
                //% "Floating"
                { value: "floating", text: qsTrId("dictation.settings.overlayPosition.floating") }
            ]
            current: pane.viewModel.overlayPosition
            onChosen: value => pane.viewModel.overlayPosition = value
        }
        StudioSettingsNote {
            //% "Hold the dictation key and speak; release it to insert the text. With press to start and stop, press it once to begin and again to finish."
            text: qsTrId("dictation.settings.pushHoldHelp")
        }
        TitledSwitch {
            switchName: "dictationCustomModel"
            //% "Choose the dictation engine"
            title: qsTrId("dictation.settings.customModel.title")
            //% "Pick the speech model or cloud service that transcribes dictations."
            subtitle: qsTrId("dictation.settings.customModel.subtitle")
            checked: pane.viewModel.customModelEnabled
            onToggled: value => pane.viewModel.customModelEnabled = value
        }
        RowLayout {
            Layout.fillWidth: true
            visible: pane.viewModel.customModelEnabled
            spacing: 12
            StudioText {
                Layout.fillWidth: true
                font: StudioFont.sans(13)
                //% "Engine"
                text: qsTrId("dictation.engine.picker.label")
            }
            StudioPicker {
                id: enginePicker
                objectName: "dictationEngine"
                Layout.preferredWidth: 300
                model: pane.viewModel.engines
                textRole: "title"
                valueRole: "engineId"
                currentIndex: pane.viewModel.engines.indexOf(pane.viewModel.engineID)
                Accessible.name: qsTrId("dictation.engine.picker.label")
                onActivated: pane.viewModel.engineID = currentValue
                delegate: StudioPickerRow {
                    id: engineRow
                    required property int index
                    required property string title
                    required property bool available
                    required property string unavailableReason
                    width: enginePicker.popup.availableWidth
                    text: engineRow.title
                    detail: engineRow.available ? "" : engineRow.unavailableReason
                    dimmed: !engineRow.available
                    chosen: enginePicker.currentIndex === engineRow.index
                    highlighted: enginePicker.highlightedIndex === engineRow.index
                }
            }
        }
        StudioSettingsNote {
            objectName: "dictationEngineWarning"
            visible: pane.viewModel.customModelEnabled && pane.viewModel.engineWarning.length > 0
            color: SystemColorToken.orange
            text: pane.viewModel.engineWarning
        }
    }

    StudioSettingsSection {
        //% "Options"
        title: qsTrId("dictation.settings.section.options")
        TitledSwitch {
            switchName: "dictationHistory"
            //% "Keep dictation history"
            title: qsTrId("dictation.settings.enableHistory.title")
            //% "Save each dictation in the Dictations list with its audio and text."
            subtitle: qsTrId("dictation.settings.enableHistory.subtitle")
            checked: pane.viewModel.enableHistory
            onToggled: value => pane.viewModel.enableHistory = value
        }
    }

    StudioSettingsSection {
        //% "AI-Powered"
        title: qsTrId("dictation.settings.section.aiPowered")
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            StudioText {
                Layout.fillWidth: true
                font: StudioFont.sans(13)
                //% "AI service"
                text: qsTrId("dictation.settings.aiService.title")
            }
            StudioPicker {
                objectName: "dictationAIService"
                Layout.preferredWidth: 300
                model: pane.viewModel.aiServices
                textRole: "displayName"
                valueRole: "providerId"
                // Read again when the list changes (count), not only the setting.
                currentIndex: pane.viewModel.aiServices.count > 0
                    ? pane.viewModel.aiServices.indexOf(pane.viewModel.aiServiceProviderConfigID) : -1
                displayText: currentIndex < 0 ? "" : currentText
                Accessible.name: qsTrId("dictation.settings.aiService.title")
                onActivated: pane.viewModel.aiServiceProviderConfigID = currentValue
            }
        }
        StudioSettingsNote {
            //% "The language-model service that works on your dictations."
            text: qsTrId("dictation.settings.aiService.subtitle")
        }
        TitledSwitch {
            switchName: "dictationCorrectSpelling"
            enabled: pane.viewModel.grammarFixAvailable
            //% "Correct spelling and grammar"
            title: qsTrId("dictation.settings.correctSpelling.title")
            //% "Uses your default AI provider. Set one in AI Services to turn this on."
            subtitle: qsTrId("dictation.settings.correctSpelling.subtitle")
            checked: pane.viewModel.grammarFixEnabled
            onToggled: value => pane.viewModel.grammarFixEnabled = value
        }
    }

    StudioSettingsSection {
        ItemDelegate {
            objectName: "dictationAdvanced"
            Layout.fillWidth: true
            //% "Advanced"
            text: qsTrId("dictation.settings.advancedDisclosure")
            onClicked: pane.advancedExpanded = !pane.advancedExpanded
            contentItem: RowLayout {
                spacing: 6
                StudioSymbol {
                    name: pane.advancedExpanded ? "chevron.down" : "chevron.right"
                    size: 12
                    color: StudioPalette.text
                }
                StudioText {
                    Layout.fillWidth: true
                    font: StudioFont.sans(13, Font.DemiBold)
                    text: qsTrId("dictation.settings.advancedDisclosure")
                }
            }
            background: Item {}
        }
        ColumnLayout {
            objectName: "dictationAdvancedRows"
            Layout.fillWidth: true
            visible: pane.advancedExpanded
            spacing: 14

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                TitledSwitch {
                    switchName: "dictationAccessibility"
                    //% "Insert through accessibility"
                    title: qsTrId("dictation.insertion.accessibility.title")
                    checked: pane.viewModel.useAccessibilityInsertion
                    onToggled: value => pane.viewModel.useAccessibilityInsertion = value
                }
                StudioSettingsNote {
                    //% "Where the app under the cursor offers editable text, Corvane writes into it directly instead of pasting."
                    text: qsTrId("dictation.insertion.accessibility.help")
                }
                RowLayout {
                    objectName: "dictationAccessibilityWarning"
                    Layout.fillWidth: true
                    visible: pane.accessibilityWarning
                    spacing: 12
                    StudioSymbol {
                        name: "exclamationmark.triangle.fill"
                        size: 12
                        color: SystemColorToken.orange
                    }
                    StudioSettingsNote {
                        Layout.fillWidth: true
                        //% "Accessibility is turned off on this desktop."
                        text: qsTrId("dictation.insertion.accessibility.required")
                    }
                    CorvaneButton {
                        objectName: "dictationAccessibilityGrant"
                        variant: CorvaneButton.Secondary
                        //% "Turn On"
                        text: qsTrId("dictation.insertion.accessibility.grant")
                        onClicked: pane.viewModel.requestAccessibilityAccess()
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Heading {
                    //% "Text delivery"
                    text: qsTrId("dictation.paste.title")
                }
                SettingsSegmentedPicker {
                    objectName: "dictationPasteMode"
                    //% "Delivery"
                    label: qsTrId("dictation.paste.picker.label")
                    options: [
                        //% "Paste"
                        { value: "verbatim", text: qsTrId("dictation.paste.verbatim") },
                        //% "Type each character"
                        { value: "characterByCharacter", text: qsTrId("dictation.paste.characterByCharacter") }
                    ]
                    current: pane.viewModel.pasteMode
                    onChosen: value => pane.viewModel.pasteMode = value
                }
                StudioSettingsNote {
                    //% "Paste is fastest. Typing each character works in apps that refuse pasted text."
                    text: qsTrId("dictation.paste.help")
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Heading {
                    //% "History"
                    text: qsTrId("dictation.history.title")
                }
                PickerRow {
                    pickerName: "dictationRetentionKind"
                    //% "Keep"
                    label: qsTrId("dictation.history.picker.label")
                    options: [
                        //% "All dictations"
                        { value: "all", text: qsTrId("dictation.history.all") },
                        //% "The most recent"
                        { value: "lastN", text: qsTrId("dictation.history.lastN") },
                        //% "Those of the last days"
                        { value: "lastDays", text: qsTrId("dictation.history.lastDays") }
                    ]
                    current: pane.viewModel.retentionKind
                    onChosen: value => pane.viewModel.retentionKind = value
                }
                StepperRow {
                    stepperName: "dictationRetentionCount"
                    visible: pane.viewModel.retentionKind !== "all"
                    //% "%n dictation(s)"
                    readonly property string countText: qsTrId("dictation.history.lastN.value", pane.viewModel.retentionCount)
                    //% "%n day(s)"
                    readonly property string daysText: qsTrId("dictation.history.lastDays.value", pane.viewModel.retentionCount)
                    label: pane.viewModel.retentionKind === "lastDays" ? daysText : countText
                    from: 1
                    to: pane.viewModel.retentionKind === "lastDays" ? 365 : 500
                    value: pane.viewModel.retentionCount
                    onEdited: value => pane.viewModel.retentionCount = value
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Heading {
                    //% "Typing delay"
                    text: qsTrId("dictation.paste.advanced.characterDelay.label")
                }
                StepperRow {
                    stepperName: "dictationCharacterDelay"
                    //% "%1 ms between characters"
                    label: qsTrId("dictation.paste.advanced.characterDelay.value").arg(pane.viewModel.characterDelayMs)
                    from: 5
                    to: 50
                    value: pane.viewModel.characterDelayMs
                    onEdited: value => pane.viewModel.characterDelayMs = value
                }
                StudioSettingsNote {
                    //% "When typing each character, the pause between two of them. Raise it for apps that drop characters."
                    text: qsTrId("dictation.paste.advanced.characterDelay.help")
                }
            }
        }
    }

    component Heading: StudioText {
        Layout.fillWidth: true
        font: StudioFont.sans(13, Font.DemiBold)
    }

    // A label and a menu of fixed options ({value, text}); chosen(value) on a pick.
    component PickerRow: RowLayout {
        id: pickerRow
        property string pickerName
        property string label
        property var options: []
        property string current
        signal chosen(string value)

        Layout.fillWidth: true
        spacing: 12
        StudioText {
            Layout.fillWidth: true
            font: StudioFont.sans(13)
            text: pickerRow.label
        }
        StudioPicker {
            objectName: pickerRow.pickerName
            Layout.preferredWidth: 220
            model: pickerRow.options
            textRole: "text"
            valueRole: "value"
            currentIndex: pickerRow.options.findIndex(option => option.value === pickerRow.current)
            displayText: currentIndex < 0 ? "" : currentText
            Accessible.name: pickerRow.label
            onActivated: index => pickerRow.chosen(pickerRow.options[index].value)
        }
    }

    // A switch whose label is a title with a caption beneath.
    component TitledSwitch: RowLayout {
        id: titledSwitch
        property string switchName
        property string title
        property string subtitle
        property bool checked
        signal toggled(bool value)

        Layout.fillWidth: true
        spacing: 12
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            StudioText {
                Layout.fillWidth: true
                font: StudioFont.sans(13)
                opacity: titledSwitch.enabled ? 1 : 0.5
                text: titledSwitch.title
            }
            StudioText {
                Layout.fillWidth: true
                visible: titledSwitch.subtitle.length > 0
                wrapMode: Text.WordWrap
                font: StudioFont.sans(12)
                color: StudioPalette.textDim
                text: titledSwitch.subtitle
            }
        }
        StudioSwitch {
            objectName: titledSwitch.switchName
            checked: titledSwitch.checked
            Accessible.name: titledSwitch.title
            onToggled: titledSwitch.toggled(checked)
        }
    }

    // A number with its label and a stepper; edited(value) on a step.
    component StepperRow: RowLayout {
        id: stepperRow
        property string stepperName
        property string label
        property int from
        property int to
        property int value
        signal edited(int value)

        Layout.fillWidth: true
        spacing: 12
        StudioText {
            objectName: stepperRow.stepperName + "Label"
            Layout.fillWidth: true
            font: StudioFont.sans(13)
            text: stepperRow.label
        }
        SpinBox {
            objectName: stepperRow.stepperName
            from: stepperRow.from
            to: stepperRow.to
            value: stepperRow.value
            editable: true
            Accessible.name: stepperRow.label
            onValueModified: stepperRow.edited(value)
        }
    }

    // What keyboard listening and typing need; the statuses are read again
    // when the sheet closes, however it closes.
    PermissionGateSheet {
        id: inputMonitoringGate
        viewModel: pane.viewModel.inputMonitoringGate
        onClosed: pane.viewModel.appear()
    }
}
