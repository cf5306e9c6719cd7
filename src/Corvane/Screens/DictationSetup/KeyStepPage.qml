pragma ComponentBehavior: Bound

import QtQuick
import Corvane.DesignSystem
import Corvane.Screens

// The wizard's third page: the key that starts dictation, a preset or a
// recorded shortcut.
Item {
    id: page

    required property DictationKeyStep step

    //% "Super"
    readonly property string superCap: qsTrId("dictation.setup.dictationKey.preset.commandRight.cap")
    //% "Alt"
    readonly property string altCap: qsTrId("dictation.setup.dictationKey.preset.optionRight.cap")
    //% "Custom"
    readonly property string customCap: qsTrId("dictation.setup.dictationKey.preset.custom.label")
    //% "Right Super"
    readonly property string superCaption: qsTrId("dictation.setup.dictationKey.preset.commandRight.label")
    //% "Right Alt"
    readonly property string altCaption: qsTrId("dictation.setup.dictationKey.preset.optionRight.label")
    //% "Right Super key"
    readonly property string superSpoken: qsTrId("dictation.setup.dictationKey.preset.commandRight.accessibilityLabel")
    //% "Right Alt key"
    readonly property string altSpoken: qsTrId("dictation.setup.dictationKey.preset.optionRight.accessibilityLabel")
    //% "fn"
    readonly property string fnCap: qsTrId("dictation.setup.dictationKey.preset.fn.label")

    function capOf(preset: string): string {
        return preset === "commandRight" ? page.superCap : preset === "optionRight" ? page.altCap
             : preset === "fn" ? page.fnCap : page.customCap
    }
    function captionOf(preset: string): string {
        return preset === "commandRight" ? page.superCaption : preset === "optionRight" ? page.altCaption : " "
    }
    function spokenOf(preset: string): string {
        return preset === "commandRight" ? page.superSpoken : preset === "optionRight" ? page.altSpoken
             : page.capOf(preset)
    }

    Column {
        width: page.width
        spacing: 20

        WizardStepHeader {
            width: parent.width
            //% "Choose your dictation key"
            title: qsTrId("dictation.setup.dictationKey.title")
            //% "Hold this key while you speak; let go to insert the text."
            body: qsTrId("dictation.setup.dictationKey.body")
        }
        Row {
            objectName: "presetRow"
            spacing: 12

            Repeater {
                model: page.step.presets

                KeyPresetTile {
                    required property string modelData

                    objectName: "preset_" + modelData
                    keyCap: page.capOf(modelData)
                    caption: page.captionOf(modelData)
                    text: page.spokenOf(modelData)
                    selected: page.step.preset === modelData
                    onClicked: page.step.select(modelData)
                }
            }
        }
        Column {
            objectName: "customRow"
            visible: page.step.preset === "custom"
            width: parent.width
            topPadding: 4
            spacing: 6

            StudioText {
                //% "Shortcut"
                text: qsTrId("dictation.setup.dictationKey.customShortcut.label")
                font: StudioFont.sans(13)
                color: SystemColorToken.primary
            }
            KeystrokeCaptureField {
                id: customField
                objectName: "customChordField"
                width: parent.width
                chord: page.step.customChord
                onChordCaptured: storageString => page.step.recordChord(storageString)
                onIsRecordingChanged: page.step.isRecordingChord = customField.isRecording
            }
        }
        Row {
            width: parent.width
            spacing: 4

            StudioSymbol {
                name: "info.circle"
                size: 11
                color: SystemColorToken.secondary
                Accessible.ignored: true
            }
            StudioText {
                width: parent.width - 20
                wrapMode: Text.WordWrap
                //% "You can change the key and switch between holding and toggling in Settings → Dictation."
                text: qsTrId("dictation.setup.dictationKey.toggleHint")
                font: StudioFont.sans(11)
                color: SystemColorToken.secondary
            }
        }
    }
}
