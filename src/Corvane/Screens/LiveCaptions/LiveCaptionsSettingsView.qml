import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The live-captions pane: the streaming model (automatic or an installed
// English model, with a word on installing one when there is none), the
// captions' look (size, opacity, speaker names), their layout and whether
// the window stays on top. Footers in the dim caption style.
StudioSettingsPane {
    id: pane

    required property LiveCaptionsSettingsViewModel viewModel

    Component.onCompleted: pane.viewModel.appear()

    StudioSettingsSection {
        //% "Streaming Model"
        title: qsTrId("settings.liveCaptions.streamingModel.section")
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            StudioText {
                Layout.fillWidth: true
                font: StudioFont.sans(13)
                //% "Model"
                text: qsTrId("settings.liveCaptions.streamingModel.picker")
            }
            StudioPicker {
                objectName: "captionsStreamingModel"
                Layout.preferredWidth: 280
                model: pane.viewModel.models
                textRole: "title"
                valueRole: "variantId"
                // Read again when the list changes (count), not only the setting.
                currentIndex: pane.viewModel.models.count > 0
                    ? pane.viewModel.models.indexOf(pane.viewModel.streamingModel) : -1
                displayText: currentIndex < 0 ? "" : currentText
                Accessible.name: qsTrId("settings.liveCaptions.streamingModel.picker")
                onActivated: pane.viewModel.streamingModel = currentValue
            }
        }
        StudioSettingsNote {
            //% "Live captions transcribe as you speak with an on-device English model. Automatic picks the best size for this computer."
            text: qsTrId("settings.liveCaptions.streamingModel.footer")
        }
        StudioSettingsNote {
            objectName: "captionsInstallPrompt"
            visible: !pane.viewModel.hasEnglishModels
            //% "Install an English model in Local Models to choose one here."
            text: qsTrId("settings.liveCaptions.streamingModel.installPrompt")
        }
    }

    StudioSettingsSection {
        //% "Appearance"
        title: qsTrId("settings.liveCaptions.appearance.section")
        //% "How captions look in the captions window."
        footer: qsTrId("settings.liveCaptions.appearance.footer")
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            StudioText {
                Layout.fillWidth: true
                font: StudioFont.sans(13)
                //% "Font size"
                text: qsTrId("settings.liveCaptions.fontSize.picker")
            }
            SettingsSegmentedPicker {
                objectName: "captionsFontSize"
                label: qsTrId("settings.liveCaptions.fontSize.picker")
                options: [
                    //% "S"
                    { value: "s", text: qsTrId("settings.liveCaptions.fontSize.s") },
                    //% "M"
                    { value: "m", text: qsTrId("settings.liveCaptions.fontSize.m") },
                    //% "L"
                    { value: "l", text: qsTrId("settings.liveCaptions.fontSize.l") },
                    //% "XL"
                    { value: "xl", text: qsTrId("settings.liveCaptions.fontSize.xl") }
                ]
                current: pane.viewModel.fontSize
                onChosen: value => pane.viewModel.fontSize = value
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            StudioText {
                Layout.fillWidth: true
                font: StudioFont.sans(13)
                //% "Background opacity"
                text: qsTrId("settings.liveCaptions.opacity.label")
            }
            StudioSettingsNote {
                Layout.fillWidth: false
                //% "Clear"
                text: qsTrId("settings.liveCaptions.opacity.min")
            }
            Slider {
                objectName: "captionsOpacity"
                Layout.preferredWidth: 200
                from: 0
                to: 1
                stepSize: 0.05
                snapMode: Slider.SnapAlways
                value: pane.viewModel.opacity
                Accessible.name: qsTrId("settings.liveCaptions.opacity.label")
                onMoved: pane.viewModel.opacity = value
            }
            StudioSettingsNote {
                Layout.fillWidth: false
                //% "Solid"
                text: qsTrId("settings.liveCaptions.opacity.max")
            }
        }
        LabelledSwitch {
            switchName: "captionsSpeakerNames"
            //% "Show speaker names"
            label: qsTrId("settings.liveCaptions.showSpeakerNames")
            checked: pane.viewModel.showSpeakerNames
            onToggled: value => pane.viewModel.showSpeakerNames = value
        }
    }

    StudioSettingsSection {
        //% "Layout"
        title: qsTrId("settings.liveCaptions.layout.section")
        //% "Compact shows two lines; tall keeps more of the conversation in view."
        footer: qsTrId("settings.liveCaptions.layout.footer")
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            StudioText {
                Layout.fillWidth: true
                font: StudioFont.sans(13)
                //% "Window shape"
                text: qsTrId("settings.liveCaptions.layout.picker")
            }
            SettingsSegmentedPicker {
                objectName: "captionsLayout"
                label: qsTrId("settings.liveCaptions.layout.picker")
                options: [
                    //% "Default"
                    { value: "default", text: qsTrId("settings.liveCaptions.layout.default") },
                    //% "Compact"
                    { value: "compact", text: qsTrId("settings.liveCaptions.layout.compact") },
                    //% "Tall"
                    { value: "tall", text: qsTrId("settings.liveCaptions.layout.tall") }
                ]
                current: pane.viewModel.layout
                onChosen: value => pane.viewModel.layout = value
            }
        }
    }

    StudioSettingsSection {
        //% "Always on Top"
        title: qsTrId("settings.liveCaptions.alwaysOnTop.section")
        //% "The captions stay visible while you work in other apps."
        footer: qsTrId("settings.liveCaptions.alwaysOnTop.footer")
        LabelledSwitch {
            switchName: "captionsAlwaysOnTop"
            //% "Keep the captions window above other windows"
            label: qsTrId("settings.liveCaptions.alwaysOnTop.label")
            checked: pane.viewModel.alwaysOnTop
            onToggled: value => pane.viewModel.alwaysOnTop = value
        }
    }

    // A switch after its label, the label in the design system's text colour.
    component LabelledSwitch: RowLayout {
        id: labelled
        property string switchName
        property string label
        property bool checked
        signal toggled(bool value)

        Layout.fillWidth: true
        spacing: 12
        StudioText {
            Layout.fillWidth: true
            font: StudioFont.sans(13)
            text: labelled.label
        }
        StudioSwitch {
            objectName: labelled.switchName
            checked: labelled.checked
            Accessible.name: labelled.label
            onToggled: labelled.toggled(checked)
        }
    }
}
