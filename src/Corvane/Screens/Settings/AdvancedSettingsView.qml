pragma ComponentBehavior: Bound

import QtQml
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The advanced pane: performance (keep the model warm), the disk usage row
// (which pushes the disk usage panel over the pane), the link examples, the
// scripting sample and the command that puts the program on the PATH, each
// with its copy button.
Item {
    id: pane

    required property AdvancedSettingsViewModel viewModel
    property string title

    Component.onCompleted: {
        pane.viewModel.checkDefaultModel()
        pane.viewModel.refreshProgram()
    }

    StudioSettingsPane {
        anchors.fill: parent
        visible: pane.viewModel.diskUsage === null
        title: pane.title

        StudioSettingsSection {
            //% "Performance"
            title: qsTrId("settings.advanced.perf.section.title")
            StudioSwitch {
                objectName: "advancedPrewarm"
                Layout.fillWidth: true
                //% "Keep the default model ready"
                text: qsTrId("settings.advanced.perf.prewarm.toggle")
                checked: pane.viewModel.prewarmEnabled
                enabled: pane.viewModel.defaultModelInstalled
                onToggled: pane.viewModel.prewarmEnabled = checked
            }
            StudioSettingsNote {
                //% "Loads the default speech model when Corvane starts, so the first transcription begins at once. Uses more memory."
                text: qsTrId("settings.advanced.perf.prewarm.caption")
            }
            RowLayout {
                objectName: "advancedPrewarmHint"
                visible: !pane.viewModel.defaultModelInstalled
                spacing: 6
                StudioSymbol {
                    name: "info.circle"
                    size: 12
                    color: StudioPalette.textDim
                }
                StudioSettingsNote {
                    //% "Install a default model in Local Models to use this."
                    text: qsTrId("settings.advanced.perf.prewarm.disabledHint")
                }
            }
        }

        StudioSettingsSection {
            visible: pane.viewModel.canOpenDiskUsage
            CorvaneButton {
                objectName: "advancedDiskUsage"
                Layout.fillWidth: true
                variant: CorvaneButton.Secondary
                systemImage: "externaldrive"
                //% "Disk Usage"
                text: qsTrId("settings.advanced.diskUsage.section.title")
                onClicked: pane.viewModel.openDiskUsage()
            }
        }

        StudioSettingsSection {
            //% "Links"
            title: qsTrId("settings.advanced.urlScheme.title")
            StudioSettingsNote {
                //% "Other apps and scripts can drive Corvane with corvane:// links."
                text: qsTrId("settings.advanced.urlScheme.body")
            }
            Repeater {
                model: pane.viewModel.urlExamples
                delegate: RowLayout {
                    id: example
                    required property string label
                    required property string urlString
                    Layout.fillWidth: true
                    spacing: 12
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        StudioSettingsNote {
                            text: example.label
                        }
                        Code {
                            objectName: "advancedUrlExample"
                            text: example.urlString
                        }
                    }
                    Button {
                        objectName: "advancedCopyUrl"
                        //% "Copy"
                        text: qsTrId("settings.advanced.urlScheme.copy")
                        onClicked: pane.viewModel.copy(example.urlString)
                    }
                }
            }
        }

        StudioSettingsSection {
            //% "Scripting"
            title: qsTrId("settings.advanced.applescript.title")
            StudioSettingsNote {
                //% "Scripts can call Corvane on the session bus, for example from a terminal:"
                text: qsTrId("settings.advanced.applescript.body")
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Code {
                    objectName: "advancedScriptSample"
                    text: pane.viewModel.scriptingSample
                }
                Button {
                    objectName: "advancedCopySample"
                    //% "Copy Sample"
                    text: qsTrId("settings.advanced.applescript.copySample")
                    onClicked: pane.viewModel.copy(pane.viewModel.scriptingSample)
                }
            }
        }

        StudioSettingsSection {
            //% "Command Line"
            title: qsTrId("settings.advanced.cli.title")
            StudioSettingsNote {
                //% "The corvane command opens files and links from a terminal. Run this to put it on your PATH:"
                text: qsTrId("settings.advanced.cli.description")
            }
            RowLayout {
                objectName: "advancedProgramMissing"
                visible: !pane.viewModel.programPresent
                spacing: 6
                StudioSymbol {
                    name: "exclamationmark.triangle"
                    size: 12
                    color: StudioPalette.textDim
                }
                StudioSettingsNote {
                    //% "The corvane program was not found where this copy of Corvane is installed."
                    text: qsTrId("settings.advanced.cli.warning.binaryMissing")
                }
            }
            Code {
                objectName: "advancedInstallCommand"
                text: pane.viewModel.installCommand
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Item {
                    Layout.fillWidth: true
                }
                Button {
                    //% "Copied"
                    readonly property string copiedText: qsTrId("settings.advanced.cli.button.copied")
                    //% "Copy Command"
                    readonly property string copyText: qsTrId("settings.advanced.cli.button.copyCommand")
                    objectName: "advancedCopyCommand"
                    enabled: pane.viewModel.programPresent
                    text: pane.viewModel.didCopy ? copiedText : copyText
                    onClicked: pane.viewModel.copyInstallCommand()
                }
            }
        }
    }

    DiskUsagePanel {
        objectName: "diskUsagePanel"
        anchors.fill: parent
        visible: pane.viewModel.diskUsage !== null
        viewModel: pane.viewModel.diskUsage
        onBack: pane.viewModel.closeDiskUsage()
    }

    component Code: TextEdit {
        Layout.fillWidth: true
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.WrapAnywhere
        font: StudioFont.mono(12)
        color: StudioPalette.text
        selectionColor: StudioPalette.accentDim
    }
}
